#include "sdk/gameweave/GWGameCenterHost.h"

namespace gw {

namespace {
GWGameCenterHost* gLink = nullptr;
}

void GWGameCenterHost::install(GWGameCenterHost* link) { gLink = link; }

GWGameCenterHost* GWGameCenterHost::current() { return gLink; }

}  // namespace gw
