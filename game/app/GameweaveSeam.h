#pragma once
// Where the game meets the social-gaming SDK. The SDK is not part of this build yet: these calls are
// the places its hook-up fills in, and until then they do nothing and report nothing.

namespace gw {

// The SDKs' start-up after the intro (InitGW): the promotion client's preload; the social-gaming
// SDK's part is not built yet.
void InitGW();

// Asks the promotion client for its "charts" content; its overlay comes up over the game when it
// has loaded (the main menu's multiplayer button).
void ShowPromotion();

// Unlocks the achievement `id` once the player has earned it: nothing yet.
void UnlockAchievement(const char* id);

// Opens the social-gaming dashboard: nothing yet (the screen stays).
void LaunchDashboard();

}  // namespace gw
