#pragma once
// What the SDK keeps in the user defaults: the approval answer, the local player and game profile
// archives, flags and counts, the player's preferences, and the usage statistics reported with every
// bootstrap. Each setter stores at once. Main thread only.

#include <cstdint>
#include <string>
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

class GWGameProfilePageInfo;
class GWISerializer;
class GWUser;

class GameweaveUserOptions {
public:
    static bool hasUserApprovedWeave();
    static bool _hasUserApprovedWeave() { return hasUserApprovedWeave(); }
    static bool hasUserSetWeaveAccess();
    static void setUserApprovedWeave();
    static void setUserDeniedWeave();
    static void _resetHasUserSetWeaveAccess();
    static bool shouldAutomaticallyPromptLogin();
    static void setDontAutomaticallyPromptLogin();

    // The logged-in player, read from the user defaults once per instance; null without an instance.
    static Ref<GWUser> localUser();
    // Stores `user` (null: the invalid user) and posts GWNSNotificationUserChanged.
    static void setLocalUser(const Ref<GWUser>& user);
    static Ref<GWGameProfilePageInfo> localGameProfileInfo();
    static void setLocalGameProfileInfo(const Ref<GWGameProfilePageInfo>& info);
    static void loggedInUserChangedNameTo(const std::string& name);
    static std::string lastLoggedInUserId();
    static std::string lastLoggedInUserName();
    static std::string lastLoggedInUserProfilePictureUrl();
    static bool lastLoggedInUserUsesPlazaProfilePicture();
    static bool appHasFeaturedApplication();
    static bool appHasLeaderboards();
    static bool appHasChallenges();
    static bool appHasAchievements();

    static bool loggedInUserHasChatEnabled();
    static void setLoggedInUserHasChatEnabled(bool v);
    static bool lastLoggedInUserHasSetName();
    static void setLoggedInUserHasSetName(bool v);
    static bool lastLoggedInUserHadFriendsOnBootup();
    static void setLoggedInUserHadFriendsOnBootup(bool v);
    static bool loggedInUserSharesOnlineStatus();
    static void setLoggedInUserSharesOnlineStatus(bool v);
    static bool loggedInUserHasNonDeviceCredential();
    static void setLoggedInUserHasNonDeviceCredential(bool v);
    static bool loggedInUserHasHttpBasicCredential();
    static void setLoggedInUserHasHttpBasicCredential(bool v);
    static bool loggedInUserHasPlazaconnectCredential();
    static void setLoggedInUserHasPlazaconnectCredential(bool v);
    static bool loggedInUserHasTwitterCredential();
    static void setLoggedInUserHasTwitterCredential(bool v);
    static bool loggedInUserIsNewUser();
    static void setLoggedInUserIsNewUser(bool v);
    static std::string clientApplicationId();
    static void setClientApplicationId(const std::string& v);
    static std::string clientApplicationIconUrl();
    static void setClientApplicationIconUrl(const std::string& v);
    static std::string initialDashboardScreen();
    static void setInitialDashboardScreen(const std::string& v);
    static std::string initialDashboardModalContentURL();
    static void setInitialDashboardModalContentURL(const std::string& v);
    static std::string suggestionsForumId();
    static void setSuggestionsForumId(const std::string& v);

    // Counts: each setter stores and posts its notification (the challenge count also sets the badge;
    // the three unread setters post the inbox total first).
    static uint32_t unviewedChallengesCount();
    static void setUnviewedChallengesCount(uint32_t count);
    static uint32_t pendingFriendsCount();
    static void setPendingFriendsCount(uint32_t count);
    static uint32_t unreadIMCount();
    static void setUnreadIMCount(uint32_t count);
    static uint32_t unreadPostCount();
    static void setUnreadPostCount(uint32_t count);
    static uint32_t unreadInviteCount();
    static void setUnreadInviteCount(uint32_t count);
    static void setUnreadIMCount(uint32_t im, uint32_t posts, uint32_t invites);
    static uint32_t unreadInboxTotal();

    static bool userAllowsNotifications();
    static void setUserAllowsNotifications(bool v);
    static bool userHasRememberedChoiceForNotifications();
    static void setUserHasRememberedChoiceForNotifications(bool v);
    // 1: the player shares no location (the tracker does not start); 2: they do.
    static int64_t userDistanceUnit();
    static void setUserDistanceUnit(int64_t unit);
    // The date of the last announcement the local player saw (one entry per player); the setter keeps
    // only later dates.
    static Date lastAnnouncementDateForLocalUser();
    static void setLastAnnouncementDateForLocalUser(Date date);
    static bool doneWithGetTheMost();
    static void setDoneWithGetTheMost(bool v);
    static bool isDisabled();
    static void setDisabled(bool v);
    static bool isSynchedWithGameCenterAchievements();
    static void setSynchWithGameCenterAchievements(bool v);
    static bool isSynchedWithGameCenterLeaderboards();
    static void setSynchWithGameCenterLeaderboards(bool v);
    static bool shouldWarnOnIncompleteDelegates() { return false; }
    static void setShouldWarnOnIncompleteDelegates(bool v);
    static int64_t getPollingFrequencyDefault();
    static void storePollingFrequencyDefault(int64_t seconds);
    static int64_t getPollingFrequencyInChat();
    static void storePollingFrequencyInChat(int64_t seconds);

    // Usage statistics, reported with every bootstrap as running totals.
    static int64_t numberOfGameSessions();
    static void setNumberOfGameSessions(int64_t v);
    static void incrementNumberOfGameSessions();
    static int64_t numberOfOnlineGameSessions();
    static void setNumberOfOnlineGameSessions(int64_t v);
    static void incrementNumberOfOnlineGameSessions();
    static int64_t totalGameSessionsDuration();
    static void setTotalGameSessionsDuration(int64_t v);
    static void incrementTotalGameSessionsDurationBy(int64_t seconds);
    static int64_t numberOfDashboardLaunches();
    static void setNumberOfDashboardLaunches(int64_t v);
    static void incrementNumberOfDashboardLaunches();
    static int64_t totalDashboardDuration();
    static void setTotalDashboardDuration(int64_t v);
    static void incrementTotalDashboardDurationBy(int64_t seconds);
    static void intiailizeUserStats();
    static void sessionClosed();
    static void dashboardLaunched();
    static void dashboardClosed();
    // Writes the five "[user_stats]total_…" parameters.
    static void getUserStatsParams(GWISerializer* serializer);
    // Registers the defaults of the options above.
    static void intiailizeUserOptions();
    static void intiailizeSettings();

    GameweaveUserOptions() = delete;
};

}  // namespace gw
