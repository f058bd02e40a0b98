#pragma once
// Where the game's screens meet the SDKs, beyond the social-gaming SDK's start-up (which
// GameController::InitGW owns).

namespace gw {

// The promotion client's part of the start-up after the intro: the game's notification object and
// the preload. GameController::InitGW calls it after starting the social-gaming SDK.
void InitPromotion();

// Asks the promotion client for its "charts" content; its overlay comes up over the game when it
// has loaded (the main menu's multiplayer button).
void ShowPromotion();

// Unlocks the achievement `id` once the player has earned it. Until the achievement service exists
// this only notes the unlock in the log.
void UnlockAchievement(const char* id);

// Opens the social-gaming dashboard: nothing until the dashboard exists (the screen stays).
void LaunchDashboard();

}  // namespace gw
