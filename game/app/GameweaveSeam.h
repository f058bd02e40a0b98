#pragma once
// Where the game's screens meet the social-gaming SDK beyond its start-up (which GameController owns).

namespace gw {

// Unlocks the achievement `id` once the player has earned it: the unlock is stored for the logged-in
// player at once and reaches the server with their pending unlocks after the next login.
void UnlockAchievement(const char* id);

// The game's leaderboard at the social-gaming service.
inline constexpr const char* kVictoryLeaderboardId = "463844";

// Submits the score of an online victory to the game's leaderboard: 1505 for the player's first,
// else five more than their best stored score. The score is stored locally first and reaches the
// server with the next batch (or after the next login when offline). Nothing without the SDK.
void SubmitVictoryScore();

// Opens the social-gaming dashboard: nothing until the dashboard exists (the screen stays).
void LaunchDashboard();

}  // namespace gw
