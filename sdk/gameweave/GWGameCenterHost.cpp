/*
 * Keeps one process-wide, unowned pointer to the Game Center bridge; installing null clears it.
 */
#include "sdk/gameweave/GWGameCenterHost.h"

namespace gw {

namespace {
GWGameCenterHost* gGameCenterHostLink = nullptr;
}

void GWGameCenterHost::install(GWGameCenterHost* link) { gGameCenterHostLink = link; }

GWGameCenterHost* GWGameCenterHost::current() { return gGameCenterHostLink; }

}  // namespace gw
