#include "game/app/GameweaveSeam.h"

namespace gw {

void InitGW() {}

void UnlockAchievement(const char* id) { (void)id; }

void LaunchDashboard() {}

}  // namespace gw
