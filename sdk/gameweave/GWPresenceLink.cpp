/*
 * Holds the process's single presence service pointer, unowned; installing again replaces it, null
 * clears.
 */
#include "sdk/gameweave/GWPresenceLink.h"

namespace gw {

namespace {
GWPresenceLink* gPresenceLink = nullptr;
}

void GWPresenceLink::install(GWPresenceLink* link) { gPresenceLink = link; }

GWPresenceLink* GWPresenceLink::current() { return gPresenceLink; }

}  // namespace gw
