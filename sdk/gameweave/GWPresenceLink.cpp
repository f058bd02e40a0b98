#include "sdk/gameweave/GWPresenceLink.h"

namespace gw {

namespace {
GWPresenceLink* gLink = nullptr;
}

void GWPresenceLink::install(GWPresenceLink* link) { gLink = link; }

GWPresenceLink* GWPresenceLink::current() { return gLink; }

}  // namespace gw
