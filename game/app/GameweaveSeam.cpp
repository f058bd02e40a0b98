#include "game/app/GameweaveSeam.h"

#include "game/app/MultiplayerHookup.h"

namespace gw {

void InitGW() { InitMultiplayer(); }

void UnlockAchievement(const char* id) { (void)id; }

void LaunchDashboard() {}

}  // namespace gw
