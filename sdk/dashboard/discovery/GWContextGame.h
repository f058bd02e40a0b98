#pragma once
// The game a page of this area is about: the framed navigation's current game, or the running game
// (the login's stored facts) on any other stack. Main thread only.

#include "platform/ui/ViewController.h"
#include "sdk/services/GWGameProfilePageInfo.h"

namespace gw {

// Null only when neither is known (before the first login).
Ref<GWGameProfilePageInfo> gwContextGame(const ViewController* page);

}  // namespace gw
