#pragma once
// The SDK's Game Center session: the local player's login, the friends list, the mapping of the SDK's
// leaderboard and achievement ids to Game Center's, the achievements Game Center reports and the
// leaderboard requests last made for the current category. One exists while Game Center is in use,
// from the SDK's login (or the player's refusal of the SDK) to shutdown; GameweaveGameCenterBridge
// holds it. Everything arrives through the platform's completions on the main thread; a completion
// that arrives after invalidate() changes nothing and posts nothing.
//
// Notifications (sender null): kScoresLoadedNotification with {"scope": time scope} when a scope's
// request ends; kFriendsLoadedNotification when the friends list has been loaded (or failed to).
// Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/gamecenter/GameCenter.h"
#include "sdk/gameweave/GameweaveNotifications.h"

namespace gw {

class GameweaveGameCenter : public Object {
public:
    static constexpr const char* kScoresLoadedNotification = "GWNSNotificationGameCenterScoresLoaded";
    static constexpr const char* kFriendsLoadedNotification = "GWNSNotificationGameCenterFriendsLoaded";
    // The bundle resource holding the mappings ("GWGameCenter.plist"): a dictionary whose
    // "Leaderboards" maps SDK leaderboard ids to Game Center categories and whose "Achievements" maps
    // SDK achievement ids to Game Center achievement identifiers.
    static constexpr const char* kMappingsResource = "GWGameCenter";
    // Leaderboard requests cover ranks 1 to this.
    static constexpr int64_t kScoresPerRequest = 25;

    // Reads the mappings (a missing or damaged file gives none: logged) and asks the platform to
    // authenticate the local player; gameCenterLogin runs when it answers.
    static Ref<GameweaveGameCenter> create();
    // An object without mappings that has asked nothing yet (create() is the SDK's way in).
    GameweaveGameCenter() = default;
    // Stops taking the platform's answers (the bridge calls it when it releases this object).
    void invalidate() { mActive = false; }

    // The login's answer: forgets the friends, loads friends and achievements when the player is
    // authenticated, else shows the SDK's login banners when its bootstrap succeeded; then the
    // facade's login check.
    void gameCenterLogin();
    bool playerValidated() const;
    void finishLoading();
    void loadFriends();
    void loadAchievements();
    // Loads time scopes 2, 1 and 0 of the category `leaderboardId` maps to; nothing for an unmapped id.
    void loadAllScoresForGWLeaderboardId(const std::string& leaderboardId);
    void loadScores(const std::string& category, int timeScope);

    // A mapping's value, or nothing for an unmapped id (or one whose value is not text).
    std::optional<std::string> leaderboardCategory(const std::string& leaderboardId) const;
    std::optional<std::string> achievementIdentifier(const std::string& achievementId) const;

    const Value& mappings() const { return mMappings; }
    void setMappings(Value mappings) { mMappings = std::move(mappings); }
    // Game Center player ids; nothing until loaded, and after a failed load.
    const std::optional<std::vector<std::string>>& friends() const { return mFriends; }
    bool friendsValid() const { return mFriendsValid; }
    // The request last made for each time scope; null for a scope never loaded.
    GameCenterLeaderboard* leaderboardForTimeScope(int timeScope) const;
    const std::string& currentCategory() const { return mCurrentCategory; }
    const std::string& currentLeaderboardId() const { return mCurrentLeaderboardId; }
    // SDK achievement id → percent complete, as Game Center reports it.
    const std::map<std::string, double>& achievements() const { return mAchievements; }
    uint32_t submittedCount() const { return mSubmittedCount; }
    void setSubmittedCount(uint32_t count) { mSubmittedCount = count; }

    std::string className() const override { return "GameweaveGameCenter"; }

private:
    Value mMappings;
    std::optional<std::vector<std::string>> mFriends;
    std::map<int, Ref<GameCenterLeaderboard>> mLeaderboardsPerTimeScope;
    std::string mCurrentCategory;
    std::string mCurrentLeaderboardId;
    std::map<std::string, double> mAchievements;
    bool mFriendsValid = false;
    uint32_t mSubmittedCount = 0;
    bool mActive = true;  // false once released: late answers are dropped
};

}  // namespace gw
