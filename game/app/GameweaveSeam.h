#pragma once
// Where the game meets the social-gaming SDK. The SDK is not part of this build yet: these calls are
// the places its hook-up fills in, and until then they do nothing and report nothing.

namespace gw {

// The SDK's start-up after the intro (InitGW): the multiplayer service, when it runs, gets the game's
// ten slots and delegate.
void InitGW();

// Unlocks the achievement `id` once the player has earned it: nothing yet.
void UnlockAchievement(const char* id);

// Opens the social-gaming dashboard: nothing yet (the screen stays).
void LaunchDashboard();

}  // namespace gw
