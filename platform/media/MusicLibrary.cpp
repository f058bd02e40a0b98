/*
 * Creates the process's single library on the first call to shared().
 */
#include "platform/media/MusicLibrary.h"

namespace gw {

MusicLibrary& MusicLibrary::shared() {
    static MusicLibrary library;
    return library;
}

}  // namespace gw
