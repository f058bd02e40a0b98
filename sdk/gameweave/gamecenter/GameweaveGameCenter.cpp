/*
 * Runs one Game Center session, from signing in the player to the loaded data. create() reads the
 * id mappings and asks for authentication; the answer leads through gameCenterLogin() to the
 * friends and achievement requests. Leaderboard scores are loaded on demand, one request per time
 * scope, and stay in the request objects, where callers read them. The completions hold a
 * reference to the session, so it can outlive its release by the bridge; mActive then keeps a late
 * answer from touching its state.
 */
#include "sdk/gameweave/gamecenter/GameweaveGameCenter.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "sdk/gameweave/GameweaveLogin.h"

namespace gw {

namespace {

// The bundle's mappings; an empty dictionary when the file is missing or is not a dictionary.
Value readMappings() {
    std::string path = Paths::bundleResourcePath(GameweaveGameCenter::kMappingsResource, "plist");
    // This return writes no log line; only a file that is present but unusable is logged below.
    if (path.empty()) return Value::dict();
    PropertyListError error;
    std::optional<Value> root = PropertyList::readFile(path, &error);
    // With no value, the reader's error gives the reason; with a value of the wrong type, the log
    // names that instead.
    if (!root || !root->isDictionary()) {
        logf("Game Center: the mappings in %s are damaged (%s); no id is mapped", path.c_str(),
             root ? "not a dictionary" : error.describe().c_str());
        return Value::dict();
    }
    return *root;
}

std::optional<std::string> lookUp(const Value& mappings, const char* table, const std::string& id) {
    const Value& value = mappings[table][id];
    if (!value.isString()) return std::nullopt;
    return value.asString();
}

}  // namespace

Ref<GameweaveGameCenter> GameweaveGameCenter::create() {
    Ref<GameweaveGameCenter> self = make<GameweaveGameCenter>();
    // Set before the request, so that the mappings are in place whenever the answer leads to
    // loadAchievements().
    self->mMappings = readMappings();
    GameCenter::shared().authenticateLocalPlayer([self](const GameCenterResult& result) {
        if (result) logf("Game Center: the local player is not signed in (%s)", result->description.c_str());
        // Called after a failed sign-in too, since gameCenterLogin() handles both outcomes.
        if (self->mActive) self->gameCenterLogin();
    });
    return self;
}

void GameweaveGameCenter::gameCenterLogin() {
    // Cleared before anything is loaded, so the previous login's list is not taken for the new
    // player's.
    mFriends.reset();
    mFriendsValid = false;
    if (playerValidated()) {
        finishLoading();
    } else if (GameweaveLogin::isSuccessfullyBootstrapped()) {
        GameweaveLogin::loginShowNotifications();
    }
    // Runs on every path and does not wait for the answers to the requests that finishLoading()
    // starts.
    GameweaveLogin::loginGameCenterCheck();
}

bool GameweaveGameCenter::playerValidated() const { return GameCenter::shared().isLocalPlayerAuthenticated(); }

void GameweaveGameCenter::finishLoading() {
    loadFriends();
    loadAchievements();
}

void GameweaveGameCenter::loadFriends() {
    Ref<GameweaveGameCenter> self(this);
    GameCenter::shared().loadFriends([self](const std::vector<std::string>& friends, const GameCenterResult& result) {
        if (!self->mActive) return;
        if (result) {
            self->mFriends.reset();
        } else {
            self->mFriends = friends;
        }
        // Valid means that the request has ended, not that there is a list: after a failure
        // friendsValid() is true while friends() holds nothing. The flag and list are set before
        // the post, so observers read the final state.
        self->mFriendsValid = true;
        NotificationCenter::defaultCenter().post(Notification(kFriendsLoadedNotification));
    });
}

void GameweaveGameCenter::loadAchievements() {
    Ref<GameweaveGameCenter> self(this);
    GameCenter::shared().loadAchievements(
        [self](const std::vector<GameCenterAchievement>& achievements, const GameCenterResult& result) {
            if (!self->mActive || result) return;
            // The mappings go from the SDK's ids to Game Center's: find the SDK id of each achievement.
            for (const GameCenterAchievement& achievement : achievements) {
                // The scan does not stop at the first match: if two SDK ids map to one identifier
                // reported at 40 percent, both get 40.
                for (const auto& [sdkId, identifier] : self->mMappings["Achievements"].dictRef()) {
                    if (identifier.isString() && identifier.stringView() == achievement.identifier) {
                        self->mAchievements[sdkId] = achievement.percentComplete;
                    }
                }
            }
        });
}

void GameweaveGameCenter::loadAllScoresForGWLeaderboardId(const std::string& leaderboardId) {
    std::optional<std::string> category = leaderboardCategory(leaderboardId);
    if (!category) return;
    // An unmapped id has already returned, so the previous board stays current together with its
    // requests. The bridge compares this id to tell whose scores are loaded.
    mCurrentCategory = *category;
    mCurrentLeaderboardId = leaderboardId;
    for (int scope : {2, 1, 0}) loadScores(*category, scope);
}

void GameweaveGameCenter::loadScores(const std::string& category, int timeScope) {
    Ref<GameCenterLeaderboard> request = make<GameCenterLeaderboard>();
    request->timeScope = timeScope;
    request->playerScope = 0;
    request->category = category;
    // Ranks count from 1: location 1 with length 25 asks for ranks 1 to 25.
    request->rangeLocation = 1;
    request->rangeLength = kScoresPerRequest;
    Ref<GameweaveGameCenter> self(this);
    // The scores are not used here; readers take them from the stored request. The notification
    // goes out after a failure as well, so a waiting page learns that the scope has ended.
    request->loadScores([self, timeScope](const std::vector<GameCenterScore>&, const GameCenterResult& result) {
        if (result) logf("Game Center: loading scores of scope %d failed (%s)", timeScope, result->description.c_str());
        if (!self->mActive) return;
        NotificationCenter::defaultCenter().post(
            Notification(kScoresLoadedNotification, nullptr, Value::dict({{"scope", Value(timeScope)}})));
    });
    mLeaderboardsPerTimeScope[timeScope] = request;
}

std::optional<std::string> GameweaveGameCenter::leaderboardCategory(const std::string& leaderboardId) const {
    return lookUp(mMappings, "Leaderboards", leaderboardId);
}

std::optional<std::string> GameweaveGameCenter::achievementIdentifier(const std::string& achievementId) const {
    return lookUp(mMappings, "Achievements", achievementId);
}

GameCenterLeaderboard* GameweaveGameCenter::leaderboardForTimeScope(int timeScope) const {
    // The pointer is borrowed: the map owns the request and drops it when the scope is loaded
    // again.
    auto found = mLeaderboardsPerTimeScope.find(timeScope);
    return found == mLeaderboardsPerTimeScope.end() ? nullptr : found->second.get();
}

}  // namespace gw
