#pragma once
// Where the game's screens meet the social-gaming SDK beyond its start-up (which GameController owns).

namespace gw {

// Unlocks the achievement `id` once the player has earned it. Until the achievement service exists
// this only notes the unlock in the log.
void UnlockAchievement(const char* id);

// Opens the social-gaming dashboard: nothing until the dashboard exists (the screen stays).
void LaunchDashboard();

}  // namespace gw
