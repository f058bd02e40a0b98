#pragma once
// Where the game's screens meet the SDKs, beyond the social-gaming SDK's start-up (which
// GameController::InitGW owns).

namespace gw {

// The promotion client's part of the start-up after the intro: the preload. GameController::InitGW
// calls it after starting the social-gaming SDK.
void InitPromotion();

// Asks the promotion client for its "charts" content, with _notify as the request's delegate; its
// overlay comes up over the game when it has loaded (the main menu's multiplayer button).
void ShowPromotion();

// Unlocks the achievement `id` once the player has earned it: the unlock is stored for the logged-in
// player at once and reaches the server with their pending unlocks after the next login.
void UnlockAchievement(const char* id);

// The game's leaderboard at the social-gaming service.
inline constexpr const char* kVictoryLeaderboardId = "463844";

// Submits the score of an online victory to the game's leaderboard: 1505 for the player's first,
// else five more than their best stored score. The score is stored locally first and reaches the
// server with the next batch (or after the next login when offline). Nothing without the SDK.
void SubmitVictoryScore();


}  // namespace gw
