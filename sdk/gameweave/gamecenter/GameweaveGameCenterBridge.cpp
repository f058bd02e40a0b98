/*
 * Connects the SDK to its single Game Center session. install() registers two link objects: one
 * lets the facade create and release the session, the other lets the score and achievement
 * services look up ids and submit results. Lookups are answered from the session, while
 * submissions and player names go straight to the platform and need none. For a leaderboard page,
 * loadGameCenterScores() starts the requests, isGameCenterScoreLoadedForLeaderboardId() tells when
 * a scope has ended, and _combineGameCenterScope() merges its scores with the SDK's page.
 */
#include "sdk/gameweave/gamecenter/GameweaveGameCenterBridge.h"

#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/gamecenter/GWHighScoreGameCenter.h"
#include "sdk/gameweave/gamecenter/GameCenterScoreMerge.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenter.h"
#include "sdk/services/GWGameCenterHost.h"
#include "sdk/services/scores/GWLeaderboard.h"
#include "sdk/services/scores/GWLeaderboardService.h"

namespace gw {

namespace {

// The bridge's owning reference, null between sessions. gameCenter() lends out the bare pointer,
// so callers must not keep it past a release.
Ref<GameweaveGameCenter> gGameCenter;

// The facade's way to this bridge.
class BridgeLink final : public GameweaveHost::GameCenter {
public:
    void createGameCenter() override {
        // Dropping the reference alone would not stop the old session, because its pending
        // completions hold it too. Without invalidate(), its late sign-in answer would run a
        // second login beside the new session's.
        if (gGameCenter) gGameCenter->invalidate();
        gGameCenter = GameweaveGameCenter::create();
    }
    void releaseGameCenter() override {
        if (gGameCenter) gGameCenter->invalidate();
        gGameCenter.reset();
    }
};

// Registered by address in install(), so it must live as long as the facade may call it; the same
// holds for gServicesHost.
BridgeLink gGameweaveGameCenterBridgeLink;

// The score and achievement services' way to Game Center.
class BridgeServicesHost final : public GWGameCenterHost {
public:
    bool isLoggedIntoGameCenter() override { return GameweaveGameCenterBridge::isLoggedIntoGameCenter(); }
    std::optional<std::string> leaderboardCategory(const std::string& leaderboardId) override {
        return GameweaveGameCenterBridge::getGameCenterLeaderboardCategory(leaderboardId);
    }
    std::vector<std::string> mirroredLeaderboardIds() override {
        std::vector<std::string> ids;
        GameweaveGameCenter* session = GameweaveGameCenterBridge::gameCenter();
        if (!session) return ids;
        const Value& boards = session->mappings()["Leaderboards"];
        // Checked before dictRef(), since the mappings may have no such table or one of another
        // type.
        if (!boards.isDictionary()) return ids;
        // The lookup leaves out ids whose value is not text, so each id returned has a category
        // that leaderboardCategory() finds.
        for (const auto& [id, category] : boards.dictRef())
            if (session->leaderboardCategory(id)) ids.push_back(id);
        return ids;
    }
    std::optional<std::string> achievementIdentifier(const std::string& achievementId) override {
        return GameweaveGameCenterBridge::getGameCenterAchievementId(achievementId);
    }
    Date submitScore(int64_t score, const std::string& category, Handler handler) override {
        return GameweaveGameCenterBridge::submitScoreToGameCenter(score, category, std::move(handler));
    }
    void submitAchievement(const std::string& identifier, double percentComplete, Handler handler) override {
        GameweaveGameCenterBridge::submitAchievementToGameCenter(identifier, percentComplete, std::move(handler));
    }
};

BridgeServicesHost gServicesHost;

}  // namespace

void GameweaveGameCenterBridge::install() {
    // Only registers the links; a session begins when the facade calls createGameCenter().
    GameweaveHost::GameCenter::install(&gGameweaveGameCenterBridgeLink);
    GWGameCenterHost::install(&gServicesHost);
}

bool GameweaveGameCenterBridge::isUsingGameCenter() { return GameweaveSession::isUsingGameCenter(); }

bool GameweaveGameCenterBridge::isLoggedIntoGameCenter() {
    // The setting comes first: a player signed in on the device does not count while the SDK is
    // not using Game Center.
    return isUsingGameCenter() && GameCenter::shared().isLocalPlayerAuthenticated();
}

void GameweaveGameCenterBridge::initializeGameCenter() { GameweaveSession::initializeGameCenter(); }

// Ending the session calls the link directly, whereas starting it goes through the facade.
void GameweaveGameCenterBridge::releaseGameCenter() { gGameweaveGameCenterBridgeLink.releaseGameCenter(); }

GameweaveGameCenter* GameweaveGameCenterBridge::gameCenter() { return gGameCenter.get(); }

std::optional<std::string> GameweaveGameCenterBridge::getGameCenterLeaderboardCategory(const std::string& leaderboardId) {
    if (!gGameCenter) return std::nullopt;
    return gGameCenter->leaderboardCategory(leaderboardId);
}

std::optional<std::string> GameweaveGameCenterBridge::getGameCenterAchievementId(const std::string& achievementId) {
    if (!gGameCenter) return std::nullopt;
    return gGameCenter->achievementIdentifier(achievementId);
}

Date GameweaveGameCenterBridge::submitScoreToGameCenter(int64_t score, const std::string& category, Handler handler) {
    GameCenterScore report;
    report.category = category;
    report.value = score;
    // Taken once, so the date sent and the date returned are the same. The merge recognises a
    // score by value and whole second: a report sent at 1000.9 with 1001.1 returned would give
    // seconds 1000 and 1001, and the score would be listed twice.
    report.date = Date::now();
    GameCenter::shared().reportScore(report, [handler](const GameCenterResult& result) {
        // Calling an empty std::function throws, so the handler is tested first.
        if (handler) handler(result);
    });
    return report.date;
}

void GameweaveGameCenterBridge::submitAchievementToGameCenter(const std::string& identifier, double percentComplete,
                                                              Handler handler) {
    GameCenterAchievement report;
    report.identifier = identifier;
    report.percentComplete = percentComplete;
    report.hidden = false;
    GameCenter::shared().reportAchievement(report, [handler](const GameCenterResult& result) {
        if (handler) handler(result);
    });
}

void GameweaveGameCenterBridge::loadGameCenterPlayerName(const std::string& playerId, NameHandler handler) {
    GameCenter::shared().loadPlayers(
        {playerId}, [handler](const std::vector<GameCenterPlayer>& players, const GameCenterResult& result) {
            if (!handler) return;
            // Only one id was asked for, so the first player is the answer. With no player the
            // alias stays empty, and the handler still hears the result.
            std::optional<std::string> alias;
            if (!players.empty()) alias = players.front().alias;
            handler(alias, result);
        });
}

std::optional<std::vector<std::string>> GameweaveGameCenterBridge::getGameCenterFriends() {
    if (!gGameCenter) return std::nullopt;
    // An empty optional may also mean that loading failed; the session's friendsValid() tells that
    // from a list still on its way.
    return gGameCenter->friends();
}

void GameweaveGameCenterBridge::loadGameCenterScores(const std::string& leaderboardId) {
    if (isUsingGameCenter() && gGameCenter) gGameCenter->loadAllScoresForGWLeaderboardId(leaderboardId);
}

std::vector<GameCenterScore> GameweaveGameCenterBridge::getGameCenterScores(int timeScope) {
    if (!gGameCenter) return {};
    GameCenterLeaderboard* request = gGameCenter->leaderboardForTimeScope(timeScope);
    // Says nothing about whether the request has ended; isGameCenterScoreLoadedForLeaderboardId()
    // answers that.
    return request ? request->scores() : std::vector<GameCenterScore>();
}

bool GameweaveGameCenterBridge::isGameCenterScoreLoadedForLeaderboardId(const std::string& leaderboardId, int timeScope) {
    if (!isUsingGameCenter() || !gGameCenter) return false;
    // Compared by content: ids are values here, with no identity of their own to compare, and a page
    // that asks with its own copy of the current board's id would otherwise never see its scores
    // loaded (the scores list left waiting for good).
    if (gGameCenter->currentLeaderboardId().empty() || gGameCenter->currentLeaderboardId() != leaderboardId) return false;
    GameCenterLeaderboard* request = gGameCenter->leaderboardForTimeScope(timeScope);
    return request && !request->isLoading();
}

Ref<GWPaginatedSeries> GameweaveGameCenterBridge::_combineGameCenterScope(int timeScope, const GWPaginatedSeries* page) {
    // Objects that are not high scores are dropped before the keys are made, so sdk[i] and keys[i]
    // describe the same score and the merge's indexes fit both.
    std::vector<Ref<GWHighScore>> sdk;
    if (page)
        for (const Ref<Object>& object : page->objects())
            if (auto* score = dynamic_cast<GWHighScore*>(object.get())) sdk.emplace_back(score);
    std::vector<SdkScoreKey> keys;
    keys.reserve(sdk.size());
    for (const Ref<GWHighScore>& score : sdk) keys.push_back({score->score(), score->gameCenterSeconds()});
    // Fetched once and kept: the merge's Game Center indexes point into this very list.
    const std::vector<GameCenterScore> gameCenterScores = getGameCenterScores(timeScope);
    Ref<GWLeaderboard> board =
        gGameCenter ? GWLeaderboardService::getLeaderboard(gGameCenter->currentLeaderboardId()) : nullptr;
    // A board whose definition is not known orders nothing descending: its scores merge ascending.
    const bool descending = board && board->descendingScoreOrder();
    GWPaginatedSeries::ObjectList merged;
    // For example, descending, with SDK scores 900 and 700 and Game Center scores 900 (reported in
    // the second the SDK's 900 holds) and 800: Game Center's 900 is dropped, and the page becomes
    // 900, 800, 700 with ranks 1, 2, 3.
    for (const MergedScoreEntry& entry : mergeGameCenterScores(keys, gameCenterScores, descending)) {
        // The merge counts in 64 bits while high scores take a 32-bit rank; the value is at most
        // the number of merged entries.
        const auto rank = static_cast<int32_t>(entry.rank);
        if (entry.source == MergedScoreEntry::Source::Sdk) {
            merged.emplace_back(GWHighScoreGameCenter::initWithOfScore(*sdk[entry.index], rank));
        } else {
            merged.emplace_back(GWHighScoreGameCenter::initWithGkScore(gameCenterScores[entry.index], rank));
        }
    }
    return GWPaginatedSeries::paginatedSeriesFromArray(std::move(merged));
}

}  // namespace gw
