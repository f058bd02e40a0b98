// What the facade remembers between launches in the user defaults: the approval answer, the logged-in
// player and the game's profile (as archives), the flags and counts of the last bootstrap, the
// player's preferences, and the five usage statistics every bootstrap reports.

#include "sdk/gameweave/GameweaveUserOptions.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/kernel/GWISerializer.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWUser.h"

namespace gw {

namespace {

constexpr const char* kApproval = GWCoreHost::kUserApprovalDefault;
constexpr const char* kPromptLogin = "GameweaveSettingShouldAutomaticallyPromptLogin";
constexpr const char* kLocalUser = "GameweaveUserOptionLocalUser";
constexpr const char* kLocalGameInfo = "GameweaveUserOptionLocalGameInfo";
constexpr const char* kChatEnabled = "GameweaveUserOptionLastLoggedInUserHasChatEnabled";
constexpr const char* kHasSetName = "GameweaveSettingLastLoggedInUserHasSetName";
// The had-friends flag lives under this key, whatever its text says; stored values depend on it.
constexpr const char* kHadFriends = "GameweaveSettingLastLoggedInUserHadSetNameOnBootup";
constexpr const char* kSharesOnlineStatus = "GameweaveUserOptionLoggedInUserSharesOnlineStatus";
constexpr const char* kNonDeviceCredential = "GameweaveSettingLastLoggedInUserHasNonDeviceCredential";
constexpr const char* kHttpBasicCredential = "GameweaveSettingLastLoggedInUserHasHttpBasicCredential";
constexpr const char* kPlazaCredential = "GameweaveSettingLastLoggedInUserHasPlazaconnectCredential";
constexpr const char* kTwitterCredential = "GameweaveSettingLastLoggedInUserHasTwitterCredential";
constexpr const char* kIsNewUser = "GameweaveSettingsLastLoggedInUserIsNewUser";
constexpr const char* kClientApplicationId = "GameweaveSettingClientApplicationId";
constexpr const char* kClientApplicationIconUrl = "GameweaveSettingClientApplicationIconUrl";
constexpr const char* kInitialDashboardScreen = "GameweaveUserOptionInitialDashboardScreen";
constexpr const char* kInitialDashboardModalUrl = "GameweaveUserOptionInitialDashboardModalContentURL";
constexpr const char* kSuggestionsForumId = "GameweaveUserOptionSuggestionsForumId";
constexpr const char* kUnviewedChallenges = "GameweaveSettingUnviewedChallengesCount";
constexpr const char* kPendingFriends = "GameweaveSettingPendingFriendsCount";
constexpr const char* kUnreadIM = "GameweaveUserOptionUnreadIMCount";
constexpr const char* kUnreadPost = "GameweaveUserOptionUnreadPostCount";
constexpr const char* kUnreadInvite = "GameweaveUserOptionUnreadInviteCount";
constexpr const char* kAllowsNotifications = "GameweaveUserOptionUserAllowsNotifications";
constexpr const char* kRememberedNotifications = "GameweaveUserOptionUserHasRememberedChoiceForNotifications";
constexpr const char* kDistanceUnit = "GameweaveUserOptionDistanceUnit";
constexpr const char* kAnnouncementDatePrefix = "GameweaveLastAnnouncementDate_UserID";
constexpr const char* kDoneWithGetTheMost = "GameweaveUserOptionDoneWithGetTheMost";
constexpr const char* kIsDisabled = "GameweaveUserOptionIsDisabled";
constexpr const char* kSynchedAchievements = "GameweaveUserSynchedWithGameCenterAchievements";
constexpr const char* kSynchedLeaderboards = "GameweaveUserSynchedWithGameCenterLeaderboards";
constexpr const char* kWarnIncompleteDelegates = "GameweaveUserOptionShouldWarnOnIncompleteDelegates";
constexpr const char* kPollingDefault = "GameweaveSettingPollingFrequencyDefault";
constexpr const char* kPollingChat = "GameweaveSettingPollingFrequencyChat";
constexpr const char* kGameSessions = "GameweaveUserStatNumberOfGameSessions";
constexpr const char* kOnlineGameSessions = "GameweaveUserStatNumberOfOnlineGameSessions";
constexpr const char* kGameSessionsDuration = "GameweaveUserStatTotalGameSessionsDuration";
constexpr const char* kDashboardLaunches = "GameweaveUserStatNumberOfDashboardLaunches";
constexpr const char* kDashboardDuration = "GameweaveUserStatTotalDashboardDuration";

// When the game session began and when the dashboard was last launched, on the main run loop's clock
// (so a virtual clock measures them in tests); nothing while unset.
std::optional<double> appStartedAt;
std::optional<double> dashboardLaunchedAt;

UserDefaults& defaults() { return UserDefaults::standard(); }
bool boolFor(const char* key) { return defaults().boolForKey(key); }
void setBoolFor(const char* key, bool value) { defaults().setBool(value, key); }
std::string stringFor(const char* key) { return defaults().stringForKey(key); }
void setStringFor(const char* key, const std::string& value) { defaults().setString(value, key); }
uint32_t countFor(const char* key) {
    int64_t value = defaults().integerForKey(key);
    return value < 0 ? 0 : value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}
int64_t integerFor(const char* key) { return defaults().integerForKey(key); }
void setIntegerFor(const char* key, int64_t value) { defaults().setInteger(value, key); }

// Whole seconds from `since` to now on the main clock (never negative).
int64_t secondsSince(double since) {
    double elapsed = RunLoop::main().now() - since;
    return elapsed > 0 ? static_cast<int64_t>(std::floor(elapsed)) : 0;
}

}  // namespace

// Approval ----------------------------------------------------------------------------------------------------

bool GameweaveUserOptions::hasUserApprovedWeave() { return stringFor(kApproval) == "YES"; }
bool GameweaveUserOptions::hasUserSetWeaveAccess() { return !defaults().objectForKey(kApproval).isNull(); }
void GameweaveUserOptions::setUserApprovedWeave() { setStringFor(kApproval, "YES"); }
void GameweaveUserOptions::setUserDeniedWeave() { setStringFor(kApproval, "NO"); }
bool GameweaveUserOptions::shouldAutomaticallyPromptLogin() { return boolFor(kPromptLogin); }
void GameweaveUserOptions::setDontAutomaticallyPromptLogin() { setStringFor(kPromptLogin, "NO"); }

// Registered defaults --------------------------------------------------------------------------------------

void GameweaveUserOptions::intiailizeUserOptions() {
    defaults().registerDefaults({{kPromptLogin, Value("YES")},
                                 {kChatEnabled, Value("YES")},
                                 {kLocalUser, GWUser::invalidUser()->archive()},
                                 {kLocalGameInfo, GWGameProfilePageInfo::defaultInfo()->archive()}});
}

void GameweaveUserOptions::intiailizeSettings() {
    defaults().registerDefaults({{kPollingDefault, Value("30")}, {kPollingChat, Value("3")}});
}

// The local player and the game ------------------------------------------------------------------------------

Ref<GWUser> GameweaveUserOptions::localUser() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return {};
    if (!self->mCachedLocalUser) {
        Ref<GWUser> stored = GWUser::unarchive(defaults().objectForKey(kLocalUser));
        self->mCachedLocalUser = stored ? stored : GWUser::invalidUser();
    }
    return self->mCachedLocalUser;
}

void GameweaveUserOptions::setLocalUser(const Ref<GWUser>& user) {
    Ref<GWUser> previous = localUser();
    Ref<GWUser> current = user ? user : GWUser::invalidUser();
    defaults().setObject(current->archive(), kLocalUser);
    if (GameweaveSession* self = GameweaveSession::sharedInstance()) self->mCachedLocalUser = current;
    GameweaveNotifications::postUserChangedNotificationFromUser(previous, current);
}

Ref<GWGameProfilePageInfo> GameweaveUserOptions::localGameProfileInfo() {
    Ref<GWGameProfilePageInfo> info = GWGameProfilePageInfo::unarchive(defaults().objectForKey(kLocalGameInfo));
    return info ? info : GWGameProfilePageInfo::defaultInfo();
}

void GameweaveUserOptions::setLocalGameProfileInfo(const Ref<GWGameProfilePageInfo>& info) {
    Ref<GWGameProfilePageInfo> stored = info ? info : GWGameProfilePageInfo::defaultInfo();
    defaults().setObject(stored->archive(), kLocalGameInfo);
    setClientApplicationId(stored->resourceId().value_or(""));
}

void GameweaveUserOptions::loggedInUserChangedNameTo(const std::string& name) {
    setLoggedInUserHasSetName(true);
    Ref<GWUser> user = localUser();
    // Without an instance there is no local user: the stored one is renamed. Renaming nobody would
    // store no user at all over the player's stored account (the account lost).
    if (!user) user = GWUser::unarchive(defaults().objectForKey(kLocalUser));
    if (!user) user = GWUser::invalidUser();
    user->setName(name);
    setLocalUser(user);
}

std::string GameweaveUserOptions::lastLoggedInUserId() {
    Ref<GWUser> user = localUser();
    // Without an instance the stored user answers: no id at all would file what is kept by user id
    // meanwhile (scores and unlocks stored offline, the announcement date) under nobody, where the
    // player's next session never finds it (lost data).
    if (!user) user = GWUser::unarchive(defaults().objectForKey(kLocalUser));
    return user ? user->userId() : GWUser::kInvalidUserId;
}
std::string GameweaveUserOptions::lastLoggedInUserName() {
    Ref<GWUser> user = localUser();
    return user ? user->name() : std::string();
}
std::string GameweaveUserOptions::lastLoggedInUserProfilePictureUrl() {
    Ref<GWUser> user = localUser();
    return user ? user->profilePictureUrl() : std::string();
}
bool GameweaveUserOptions::lastLoggedInUserUsesPlazaProfilePicture() {
    Ref<GWUser> user = localUser();
    return user && user->usesPlazaProfilePicture();
}
bool GameweaveUserOptions::appHasFeaturedApplication() { return localGameProfileInfo()->hasFeaturedApplication(); }
bool GameweaveUserOptions::appHasLeaderboards() { return localGameProfileInfo()->hasLeaderboards(); }
bool GameweaveUserOptions::appHasChallenges() { return localGameProfileInfo()->hasChallenges(); }
bool GameweaveUserOptions::appHasAchievements() { return localGameProfileInfo()->hasAchievements(); }

// Flags of the last bootstrap --------------------------------------------------------------------------------

#define GW_BOOL_OPTION(getter, setter, key)                      \
    bool GameweaveUserOptions::getter() { return boolFor(key); } \
    void GameweaveUserOptions::setter(bool v) { setBoolFor(key, v); }
GW_BOOL_OPTION(loggedInUserHasChatEnabled, setLoggedInUserHasChatEnabled, kChatEnabled)
GW_BOOL_OPTION(lastLoggedInUserHasSetName, setLoggedInUserHasSetName, kHasSetName)
GW_BOOL_OPTION(lastLoggedInUserHadFriendsOnBootup, setLoggedInUserHadFriendsOnBootup, kHadFriends)
GW_BOOL_OPTION(loggedInUserSharesOnlineStatus, setLoggedInUserSharesOnlineStatus, kSharesOnlineStatus)
GW_BOOL_OPTION(loggedInUserHasNonDeviceCredential, setLoggedInUserHasNonDeviceCredential, kNonDeviceCredential)
GW_BOOL_OPTION(loggedInUserHasHttpBasicCredential, setLoggedInUserHasHttpBasicCredential, kHttpBasicCredential)
GW_BOOL_OPTION(loggedInUserHasPlazaconnectCredential, setLoggedInUserHasPlazaconnectCredential, kPlazaCredential)
GW_BOOL_OPTION(loggedInUserHasTwitterCredential, setLoggedInUserHasTwitterCredential, kTwitterCredential)
GW_BOOL_OPTION(loggedInUserIsNewUser, setLoggedInUserIsNewUser, kIsNewUser)
GW_BOOL_OPTION(userAllowsNotifications, setUserAllowsNotifications, kAllowsNotifications)
GW_BOOL_OPTION(userHasRememberedChoiceForNotifications, setUserHasRememberedChoiceForNotifications,
               kRememberedNotifications)
GW_BOOL_OPTION(doneWithGetTheMost, setDoneWithGetTheMost, kDoneWithGetTheMost)
GW_BOOL_OPTION(isDisabled, setDisabled, kIsDisabled)
GW_BOOL_OPTION(isSynchedWithGameCenterAchievements, setSynchWithGameCenterAchievements, kSynchedAchievements)
GW_BOOL_OPTION(isSynchedWithGameCenterLeaderboards, setSynchWithGameCenterLeaderboards, kSynchedLeaderboards)
#undef GW_BOOL_OPTION

void GameweaveUserOptions::setShouldWarnOnIncompleteDelegates(bool v) { setBoolFor(kWarnIncompleteDelegates, v); }

#define GW_STRING_OPTION(getter, setter, key)                             \
    std::string GameweaveUserOptions::getter() { return stringFor(key); } \
    void GameweaveUserOptions::setter(const std::string& v) { setStringFor(key, v); }
GW_STRING_OPTION(clientApplicationId, setClientApplicationId, kClientApplicationId)
GW_STRING_OPTION(clientApplicationIconUrl, setClientApplicationIconUrl, kClientApplicationIconUrl)
GW_STRING_OPTION(initialDashboardScreen, setInitialDashboardScreen, kInitialDashboardScreen)
GW_STRING_OPTION(initialDashboardModalContentURL, setInitialDashboardModalContentURL, kInitialDashboardModalUrl)
GW_STRING_OPTION(suggestionsForumId, setSuggestionsForumId, kSuggestionsForumId)
#undef GW_STRING_OPTION

// Counts -------------------------------------------------------------------------------------------------------

uint32_t GameweaveUserOptions::unviewedChallengesCount() { return countFor(kUnviewedChallenges); }
void GameweaveUserOptions::setUnviewedChallengesCount(uint32_t count) {
    setIntegerFor(kUnviewedChallenges, count);
    GameweaveNotifications::postUnviewedChallengeCountChangedTo(count);
    GameweaveHooks::updateApplicationBadge();
}

uint32_t GameweaveUserOptions::pendingFriendsCount() { return countFor(kPendingFriends); }
void GameweaveUserOptions::setPendingFriendsCount(uint32_t count) {
    setIntegerFor(kPendingFriends, count);
    GameweaveNotifications::postPendingFriendsCountChangedTo(count);
}

uint32_t GameweaveUserOptions::unreadIMCount() { return countFor(kUnreadIM); }
uint32_t GameweaveUserOptions::unreadPostCount() { return countFor(kUnreadPost); }
uint32_t GameweaveUserOptions::unreadInviteCount() { return countFor(kUnreadInvite); }
uint32_t GameweaveUserOptions::unreadInboxTotal() { return unreadIMCount() + unreadPostCount() + unreadInviteCount(); }

namespace {
// Stores one unread count, then posts the new inbox total and the count's own notification.
void setUnreadCount(const char* key, uint32_t count, void (*postOwn)(uint32_t)) {
    setIntegerFor(key, count);
    GameweaveNotifications::postUnreadInboxCountChangedTo(GameweaveUserOptions::unreadInboxTotal());
    postOwn(count);
}
}  // namespace

void GameweaveUserOptions::setUnreadIMCount(uint32_t count) {
    setUnreadCount(kUnreadIM, count, &GameweaveNotifications::postUnreadIMCountChangedTo);
}
void GameweaveUserOptions::setUnreadPostCount(uint32_t count) {
    setUnreadCount(kUnreadPost, count, &GameweaveNotifications::postUnreadPostCountChangedTo);
}
void GameweaveUserOptions::setUnreadInviteCount(uint32_t count) {
    setUnreadCount(kUnreadInvite, count, &GameweaveNotifications::postUnreadInviteCountChangedTo);
}
void GameweaveUserOptions::setUnreadIMCount(uint32_t im, uint32_t posts, uint32_t invites) {
    setIntegerFor(kUnreadIM, im);
    setIntegerFor(kUnreadPost, posts);
    setIntegerFor(kUnreadInvite, invites);
    GameweaveNotifications::postUnreadInboxCountChangedTo(unreadInboxTotal());
    GameweaveNotifications::postUnreadIMCountChangedTo(im);
    GameweaveNotifications::postUnreadPostCountChangedTo(posts);
    GameweaveNotifications::postUnreadInviteCountChangedTo(invites);
}

// Preferences --------------------------------------------------------------------------------------------------

int64_t GameweaveUserOptions::userDistanceUnit() { return integerFor(kDistanceUnit); }
void GameweaveUserOptions::setUserDistanceUnit(int64_t unit) {
    setIntegerFor(kDistanceUnit, unit);
    defaults().synchronize();
}

Date GameweaveUserOptions::lastAnnouncementDateForLocalUser() {
    std::string key = kAnnouncementDatePrefix + lastLoggedInUserId();
    Value stored = defaults().objectForKey(key);
    if (stored.isDate()) return stored.asDate();
    Date distantPast = Date::fromReferenceDate(-63113904000.0);
    defaults().setObject(Value(distantPast), key);
    return distantPast;
}

void GameweaveUserOptions::setLastAnnouncementDateForLocalUser(Date date) {
    Date stored = lastAnnouncementDateForLocalUser();
    if (date.secondsSince1970 > stored.secondsSince1970) {
        defaults().setObject(Value(date), kAnnouncementDatePrefix + lastLoggedInUserId());
    }
}

int64_t GameweaveUserOptions::getPollingFrequencyDefault() { return integerFor(kPollingDefault); }
void GameweaveUserOptions::storePollingFrequencyDefault(int64_t seconds) { setIntegerFor(kPollingDefault, seconds); }
int64_t GameweaveUserOptions::getPollingFrequencyInChat() { return integerFor(kPollingChat); }
void GameweaveUserOptions::storePollingFrequencyInChat(int64_t seconds) { setIntegerFor(kPollingChat, seconds); }

// Statistics ---------------------------------------------------------------------------------------------------

#define GW_STAT(getter, setter, key)                                   \
    int64_t GameweaveUserOptions::getter() { return integerFor(key); } \
    void GameweaveUserOptions::setter(int64_t v) { setIntegerFor(key, v); }
GW_STAT(numberOfGameSessions, setNumberOfGameSessions, kGameSessions)
GW_STAT(numberOfOnlineGameSessions, setNumberOfOnlineGameSessions, kOnlineGameSessions)
GW_STAT(totalGameSessionsDuration, setTotalGameSessionsDuration, kGameSessionsDuration)
GW_STAT(numberOfDashboardLaunches, setNumberOfDashboardLaunches, kDashboardLaunches)
GW_STAT(totalDashboardDuration, setTotalDashboardDuration, kDashboardDuration)
#undef GW_STAT

void GameweaveUserOptions::incrementNumberOfGameSessions() { setNumberOfGameSessions(numberOfGameSessions() + 1); }
void GameweaveUserOptions::incrementNumberOfOnlineGameSessions() {
    setNumberOfOnlineGameSessions(numberOfOnlineGameSessions() + 1);
}
void GameweaveUserOptions::incrementTotalGameSessionsDurationBy(int64_t seconds) {
    setTotalGameSessionsDuration(totalGameSessionsDuration() + seconds);
}
void GameweaveUserOptions::incrementNumberOfDashboardLaunches() {
    setNumberOfDashboardLaunches(numberOfDashboardLaunches() + 1);
}
void GameweaveUserOptions::incrementTotalDashboardDurationBy(int64_t seconds) {
    setTotalDashboardDuration(totalDashboardDuration() + seconds);
}

void GameweaveUserOptions::intiailizeUserStats() {
    appStartedAt = RunLoop::main().now();
    dashboardLaunchedAt.reset();
}

void GameweaveUserOptions::sessionClosed() {
    if (appStartedAt) incrementTotalGameSessionsDurationBy(secondsSince(*appStartedAt));
    appStartedAt.reset();
    dashboardLaunchedAt.reset();
    defaults().synchronize();
}

void GameweaveUserOptions::dashboardLaunched() {
    dashboardLaunchedAt = RunLoop::main().now();
    incrementNumberOfDashboardLaunches();
}

void GameweaveUserOptions::dashboardClosed() {
    if (!dashboardLaunchedAt) return;
    incrementTotalDashboardDurationBy(secondsSince(*dashboardLaunchedAt));
    dashboardLaunchedAt.reset();
}

void GameweaveUserOptions::getUserStatsParams(GWISerializer* serializer) {
    if (!serializer) return;
    const std::pair<const char*, const char*> stats[] = {
        {"[user_stats]total_dashboard_duration", kDashboardDuration},
        {"[user_stats]total_dashboard_launches", kDashboardLaunches},
        {"[user_stats]total_game_session_duration", kGameSessionsDuration},
        {"[user_stats]total_game_sessions", kGameSessions},
        {"[user_stats]total_online_game_sessions", kOnlineGameSessions}};
    for (const auto& [name, key] : stats) {
        std::string text = std::to_string(static_cast<int>(integerFor(key)));
        serializer->io(name, text);
    }
}

}  // namespace gw
