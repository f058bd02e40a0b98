/*
 * Holds the installed pipe in one unowned pointer, initially null.
 */
#include "sdk/kernel/GWHttpPipe.h"

namespace gw {
namespace {
GWHttpPipe* gPipe = nullptr;
}

void GWHttpPipe::install(GWHttpPipe* pipe) { gPipe = pipe; }
GWHttpPipe* GWHttpPipe::installed() { return gPipe; }

}  // namespace gw
