/*
 * Joins a file name onto the Documents path; no file or folder is touched.
 */
#include "sdk/kernel/GWTransactionalSaveFile.h"

#include "platform/foundation/Paths.h"

namespace gw {

std::string GWTransactionalSaveFile::getSavePathForFile(const std::string& name) {
    return (Paths::documentsPath() / name).string();
}

}  // namespace gw
