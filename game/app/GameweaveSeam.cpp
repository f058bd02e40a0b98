#include "game/app/GameweaveSeam.h"

#include "platform/foundation/Log.h"
#include "sdk/core/facade/Gameweave.h"

namespace gw {

void UnlockAchievement(const char* id) {
    if (!id || !Gameweave::sharedInstance()) return;
    logf("Gameweave: achievement %s unlocked by %s", id, Gameweave::lastLoggedInUserId().c_str());
}

void LaunchDashboard() {}

}  // namespace gw
