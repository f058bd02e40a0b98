/*
 * Stores one unowned link pointer per process: install overwrites it, current returns it.
 */
#include "sdk/gameweave/GWGameCenterLink.h"

namespace gw {

namespace {
GWGameCenterLink* gLink = nullptr;
}

void GWGameCenterLink::install(GWGameCenterLink* link) { gLink = link; }

GWGameCenterLink* GWGameCenterLink::current() { return gLink; }

}  // namespace gw
