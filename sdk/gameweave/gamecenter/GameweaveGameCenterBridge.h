#pragma once
// The SDK's operations on Game Center: its session (GameweaveGameCenter) while Game Center is in use,
// the mapping of ids, mirroring scores and achievements, the friends list, player names and the
// leaderboard scores loaded for the dashboard. The facade starts and ends the session through
// GameweaveHost::GameCenter; install() makes this bridge that link, once, at start-up (before the SDK is
// initialised). Without a session every query answers nothing (no category, no friends, no scores,
// not loaded). Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/gamecenter/GameCenter.h"
#include "sdk/core/GWPaginatedSeries.h"

namespace gw {

class GameweaveGameCenter;

class GameweaveGameCenterBridge {
public:
    using Handler = std::function<void(const GameCenterResult&)>;
    using NameHandler = std::function<void(const std::optional<std::string>&, const GameCenterResult&)>;

    // Makes the bridge the facade's Game Center link.
    static void install();

    // Game Center is enabled for this run (the facade's setting).
    static bool isUsingGameCenter();
    // In use and the local player is authenticated.
    static bool isLoggedIntoGameCenter();
    // In use: starts the session (a running one is released first); otherwise the facade's login check.
    static void initializeGameCenter();
    // Ends the session; late answers of the platform for it are dropped.
    static void releaseGameCenter();
    // The session, or null.
    static GameweaveGameCenter* gameCenter();

    static std::optional<std::string> getGameCenterLeaderboardCategory(const std::string& leaderboardId);
    static std::optional<std::string> getGameCenterAchievementId(const std::string& achievementId);

    // Reports `score` in `category` for the local player and answers the score's date (the caller keeps
    // it to recognise the score when Game Center lists it). `handler` (may be empty) hears Game
    // Center's error, nothing on success.
    static Date submitScoreToGameCenter(int64_t score, const std::string& category, Handler handler);
    // Reports `percentComplete` of the achievement `identifier`, not hidden.
    static void submitAchievementToGameCenter(const std::string& identifier, double percentComplete, Handler handler);
    // Loads the player `playerId`; `handler` hears its alias (nothing when unknown) and the error.
    static void loadGameCenterPlayerName(const std::string& playerId, NameHandler handler);
    // The session's friends: nothing without a session or before they are loaded.
    static std::optional<std::vector<std::string>> getGameCenterFriends();
    // In use: loads the three time scopes of the leaderboard (nothing for an unmapped id).
    static void loadGameCenterScores(const std::string& leaderboardId);
    // The scores of the last request of `timeScope` (empty when none).
    static std::vector<GameCenterScore> getGameCenterScores(int timeScope);
    // In use, `leaderboardId` is the one last loaded, and that scope's request has ended.
    static bool isGameCenterScoreLoadedForLeaderboardId(const std::string& leaderboardId, int timeScope);
    // `page`'s high scores (may be null) and Game Center's of `timeScope` in one list, ordered as the
    // leaderboard last loaded orders its scores (ascending when it is unknown); each entry is a new
    // high score ranked by its place (GWHighScoreGameCenter), so `page` is left as it was.
    static Ref<GWPaginatedSeries> _combineGameCenterScope(int timeScope, const GWPaginatedSeries* page);
};

}  // namespace gw
