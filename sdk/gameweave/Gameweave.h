#pragma once
// The facade of the social-gaming SDK. The game calls initializeWithProductKey once at start-up and
// shutdown once at termination; between the two one shared instance holds the session: the provider
// and poller, the game's delegates, the session id, the offline database, the bootstrap in flight and
// its waiting callers, and the session flags. Everything else in the SDK reaches that state through
// the class operations here, which answer a stated default while there is no instance.
//
// Besides start-up and shutdown (Gameweave.cpp) the class holds, one file each: approval, bootstrap
// and login (GameweaveLogin.cpp); the user options and usage statistics kept in the user defaults
// (GameweaveUserOptions.cpp); the application hooks, push notifications, error screens and named
// notifications (GameweaveHooks.cpp); add-ons (GameweaveAddOns.cpp).
//
// Main thread only. Callbacks the SDK delivers after shutdown are dropped: the instance stops taking
// them when it is destroyed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "sdk/core/requests/GWReachabilityObserver.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/GameweaveDashboard.h"
#include "sdk/gameweave/GameweaveSettings.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWPointer.h"

struct sqlite3;

namespace gw {

class GWActionRequest;
class GWGameProfilePageInfo;
class GWHttpService;
class GWDownloadObserver;
class GWRequestHandle;
class GWISerializer;
class GWNotificationDelegate;
class GWOfflineDatabase;
class GWPoller;
class GWProvider;
class GWSettings;
class GWSocialNotification;
class GWUser;
class GameweaveAddOn;
class NavigationController;
class ViewController;
struct Rect;
class Picture;
class View;

class Gameweave : public Object, public GWCallbackable {
public:
    static constexpr int32_t kVersionNumber = 9232010;
    static constexpr const char* kReleaseVersionString = "2.7.3";
    // Where the poller asks for the player's new activities.
    static constexpr const char* kActivitiesUrl = "users/@me/activities.xml";

    // Start-up and shutdown --------------------------------------------------------------------------------
    // Starts the SDK: services, options, settings, provider, poller, add-ons, then the first bootstrap.
    // `productKey` and `productSecret` sign every request (the "debug-override-key" and
    // "debug-override-secret" settings replace them); `delegates` (retained; null: an empty container)
    // carries the game's delegates. Called once per process before any other SDK call; a second call
    // while the SDK runs is refused (logged).
    static void initializeWithProductKey(const std::string& productKey, const std::string& productSecret,
                                         const std::string& displayName, const GameweaveSettingsDictionary& settings,
                                         GWDelegatesContainer* delegates);
    // Stops the SDK: pending requests are cancelled (none of their delegates runs), the services stop
    // and the instance goes. Does nothing without an instance.
    static void shutdown();

    // Making the instance: a second one while one exists is refused (false, logged), as is destroying
    // none.
    static bool createSharedInstance();
    static bool destroySharedInstance();
    // The instance, or null.
    static Gameweave* sharedInstance();

    // Session -------------------------------------------------------------------------------------------------
    static GWProvider* provider();  // null without an instance
    static GWPoller* poller();      // null without an instance
    // The last bootstrap succeeded and the game server is reachable.
    static bool isOnline();
    static std::string sessionId();  // "0" without an instance
    static Date sessionStartDate();  // now without an instance
    static std::string applicationDisplayName();
    static std::string applicationShortDisplayName();
    static std::string productKey();  // empty without an instance
    static View* presentationWindow();
    static int32_t versionNumber() { return kVersionNumber; }
    static std::string releaseVersionString() { return kReleaseVersionString; }

    // The offline database "weave_offline" in Documents; the offline store opens and closes it.
    static void setupOfflineDatabase();
    static void teardownOfflineDatabase();
    static sqlite3* getOfflineDatabaseHandle();

    static void allowErrorScreens(bool allow);
    static bool areErrorScreensAllowed();
    // Banner position 0-3 (1 without an instance); banners show at the top for 0 and 2.
    static int notificationPosition();
    static bool invertNotifications();
    static bool allowUserGeneratedContent();
    // 1 portrait, 2 upside down, 3 and 4 landscape; 1 without an instance. Setting it posts
    // GWNSNotificationDashboardOrientationChanged when it changes.
    static int getDashboardOrientation();
    // On a large screen an open dashboard turns to the new orientation (a quarter turn in 0.4 s, a
    // half turn in 0.8 s); a phone's open dashboard keeps its orientation and ignores the call.
    static void setDashboardOrientation(int orientation);
    static constexpr double kQuarterTurnDuration = 0.4;
    static constexpr double kHalfTurnDuration = 0.8;
    static bool isUsingGameCenter();
    // The game asked for the server's approval page (GameweaveSettingWebApproval).
    static bool usesWebApproval();
    static bool isPushNotificationsEnabled();

    // The dashboard's state as far as the facade keeps it (the dashboard sets it).
    static bool dashboardVisible();
    static void setDashboardVisible(bool visible);

    // The dashboard (GameweaveDashboardLaunch.cpp) ------------------------------------------------------------------
    // Opening it: each call ends in launchDashboardWithDelegate with its tab and pages. `delegate` (not
    // retained; null: the container's) hears the appear and disappear callbacks of this launch. A
    // player who has not approved gets the approval screen (the dashboard follows approval); one who
    // never logged in gets the login flow, or the "No Gameweave Account" alert while offline — unless
    // offline leaderboards exist. Elements of `controllers`: pages by short name or pages; a name
    // after the "Leaderboard" page is a leaderboard id (its high scores are pushed).
    static void launchDashboard();
    static void launchDashboardWithDelegate(GameweaveDelegate* delegate);
    static void launchDashboardWithDelegate(GameweaveDelegate* delegate, const std::string& tabControllerName,
                                            const std::vector<GameweaveDashboard::Page>& controllers);
    static void launchDashboardWithListLeaderboardsPage();
    static void launchDashboardWithHighscorePage(const std::string& leaderboardId);
    static void launchDashboardWithAchievementsPage();
    static void launchDashboardWithChallengesPage();
    static void launchDashboardWithWhosPlayingPage();
    static void launchDashboardWithFindFriendsPage();
    static void launchDashboardWithForumsPage();  // only while user-generated content is allowed
    static void launchDashboardWithSwitchUserPage();
    // Sending invitations of the definition `inviteId` from "MyWeave"; of the game's primary one from
    // "GameProfile".
    static void launchDashboardWithSpecificInvite(const std::string& inviteId);
    static void launchDashboardWithInvitePage();
    // The chat rooms of this game and its developer, or the network's global rooms, on the game's tab.
    static void launchDashboardWithListGameChatRoomsPage();
    static void launchDashboardWithListGlobalChatRoomsPage();
    // A conversation with `user` (retained by the page; null opens a page that says it could not start)
    // on the "MyWeave" tab, its message box holding `initialText`.
    static void launchDashboardWithIMToUser(GWUser* user, const std::string& initialText);
    // The "Games" tab with the description page of game `applicationId` on top (placement
    // "directDashboardLaunch"); the tab alone when the description page is not in the program.
    static void launchDashboardWithiPurchasePage(const std::string& applicationId);
    static void presentRootControllerWithTabbedDashboard(const std::string& tabName,
                                                         const std::vector<GameweaveDashboard::Page>& controllers = {});
    // A single page as the dashboard's content, or centred over the game (`opaque`: over a shade).
    // While a dashboard is shown or going the page waits and is shown once the last one has gone (a
    // newer one replaces it). Nothing while the SDK is disabled.
    static void presentRootControllerWithModal(const Ref<ViewController>& controller);
    static void presentModalOverlay(const Ref<ViewController>& controller, bool opaque = true);
    // Slides the dashboard out; destroyed when the slide ends. Only while it is full screen.
    static void dismissDashboard();
    static void dismissRootController();
    // Tears the dashboard down at once: the delegate's did-disappear, the defaults saved, the image
    // cache emptied.
    static void destroyDashboard();
    // The root controller's hooks: the game's delegate hears each one.
    static void dashboardWillAppear();
    static void dashboardDidAppear();
    static void dashboardWillDisappear();
    static void dashboardDidDisappear();

    static ViewController* getRootController();  // not retained; null without a dashboard
    // The content's view, else the root controller's view, else null.
    static View* getTopLevelView();
    // A root controller is there, not going, and shows something.
    static bool isShowingFullScreen();
    // Full screen, showing the tabbed dashboard.
    static bool isDashboardHubOpen();
    static NavigationController* getActiveNavigationController();
    // The presentation window, else the key window, else the first window (null, logged, without any).
    static View* getTopApplicationWindow();
    static bool isLargeScreen();
    // A large screen, or the dashboard turned to landscape (3 or 4).
    static bool isInLandscapeMode();
    static bool isInLandscapeModeOniPad();
    // The dashboard's frame: the screen turned to the dashboard's orientation (640 × 480 at (3, 3) on a
    // large screen).
    static Rect getDashboardBounds();
    // Turns `view` to `orientation` (1-4) about the screen's centre, with bounds of the turned screen.
    static void transformView(View* view, int orientation);
    static void transformViewToDashboardOrientation(View* view);
    // NO while a phone's dashboard is full screen; else whether `orientation` is among `supported`.
    static bool shouldAutorotateToInterfaceOrientation(int orientation, const std::vector<int>& supported);

    // Poller pass-throughs; nothing without an instance.
    static void forceImmediatePoll();
    static void stopPolling();
    static void setPollingToDefaultFrequency();
    static void setPollingFrequency(double seconds);
    static void clearPollingCacheForClassType(const std::string& resourceClass);

    static void reserveMemory() {}
    static void releaseReservedMemory() {}

    // The player's location tracker. The tracker's class installs the factory that makes one (none:
    // no tracker is ever made). Starting does nothing when the player shares no location (distance
    // unit 1), has not approved the SDK, or without an instance; otherwise a new tracker replaces the
    // old one.
    using LocationTrackerFactory = std::function<Ref<Object>()>;
    static void setLocationTrackerFactory(LocationTrackerFactory factory);
    static void startLocationManagerIfAllowed();
    // The tracker in use (retained by the instance), or null.
    static Object* userLocationTracker();
    static void setUserLocationTracker(Ref<Object> tracker);

    // The game's delegates; null without an instance.
    static GameweaveDelegate* getDelegate();
    static GWChallengeDelegate* getChallengeDelegate();
    static GWNotificationDelegate* getNotificationDelegate();

    // Game Center: starts the bridge when Game Center is in use, else runs the login check at once;
    // releasing ends the bridge.
    static void initializeGameCenter();
    static void releaseGameCenter();

    // Approval, bootstrap and login (GameweaveLogin.cpp) --------------------------------------------------
    // Starts a bootstrap, or joins the one under way: `onSuccess`/`onFailure` (either may be empty)
    // run when it ends. A player who has not approved is not bootstrapped: a denied player gets Game
    // Center only, a player never asked gets the approval screen; the delegates of such a call never
    // run.
    static void doBootstrap(bool forceCreate, const std::optional<std::string>& userId, const GWDelegate& onSuccess,
                            const GWDelegate& onFailure);
    static void doBootstrap(bool forceCreate, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void loginWithUserId(const std::string& userId, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // A bootstrap with the push token and no player id, without the approval and in-progress checks.
    static void doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken, bool forceCreateAccount);
    static void addBootstrapDelegates(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static bool isBootstrapInProgress();
    static bool isSuccessfullyBootstrapped();
    static bool hasBootstrapCompleted();
    // Forgets that a bootstrap completed and deletes the "gw_session" cookies.
    static void invalidateBootstrap();

    static void presentUserWeaveApprovalModal(const GWDelegate& approvedDelegate, const GWDelegate& deniedDelegate);
    static void userDidApproveWeave(bool approved);
    static void userDidApproveWeave(bool approved, const GWDelegate& accountSetupCompleteDelegate);
    static void presentConfirmAccountModal(const GWDelegate& delegate, bool useModalInDashboard);
    // The confirm-account or introduction screen went away: the deferred logged-in callback, if any,
    // is delivered (once).
    static void dismissRootControllerOrItsModal();

    static void loginWasAborted();
    static void loginShowNotifications();
    static void loginGameCenterCheck();
    static void launchLoginFlowForRequest(GWActionRequest* request);
    static void launchLoginFlowToDashboard();
    static void launchLoginFlowThenDismiss();
    static void launchLoginFlowAndShowDashboard(bool showDashboard, GWActionRequest* request);
    static void logoutUser();

    // User options and statistics (GameweaveUserOptions.cpp) ---------------------------------------------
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

    // Application hooks and notifications (GameweaveHooks.cpp) --------------------------------------------
    static void applicationWillResignActive();
    static void applicationDidBecomeActive();
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    static void gameServerReachabilityChanged(bool reachable);
    static void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& deviceToken);
    static void applicationDidFailToRegisterForRemoteNotifications() {}
    // The challenge id of a push `payload` whose "notification_type" is "challenge"; nothing otherwise.
    static std::optional<std::string> getChallengeIdIfExist(const Value& payload);
    // A push about a new instant message ("notification_type" "im", "resource_id" the conversation,
    // "user_id" and "user_name" its sender) opens that conversation in the dashboard, whether it came
    // while the game ran or launched it.
    static bool respondToApplicationLaunchOptions(const Value& launchOptions);
    static bool applicationDidReceiveRemoteNotification(const Value& payload);
    static void updateApplicationBadge();
    // The push token the last registration gave (sent to the server with the push service).
    static std::optional<std::vector<uint8_t>> deviceToken();

    static void displayErrorMessage(const std::string& message);
    static void displayErrorMessageAndOfflineButton(const std::string& message);
    static void displayServerMaintenanceNotice(const std::vector<uint8_t>& replyBody);
    static void displayUpgradeRequiredErrorMessage(const std::vector<uint8_t>& replyBody);
    // Whether `nav` shows (or is about to show) a dead-end error page.
    static bool isShowingErrorScreenInNavController(NavigationController* nav);
    // Pushes `controller` onto `nav` 0.1 s from now, unless error screens are not allowed or `nav`
    // shows or awaits one already (a second error in a row is dropped).
    static void displayErrorMessageInNavController(const Ref<ViewController>& controller, NavigationController* nav);
    // A 430 reply: the credential pages the reply asks for (Twitter first, then Plaza), over the game;
    // the last one sends `request` again once the player has answered. Without a page to show the
    // request is given up.
    static void launchGetExtendedCredentialsFlowForRequest(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                                           Object* noticeUserData);
    // Asks the player whether `notification` may be posted to the networks `credentialTypes` names
    // ("plazaconnect", "twitter"): the page "SocialNotification" with one icon a network, over the
    // bare game. The page posts the notification on consent. Without such a page nothing is posted
    // (logged).
    static void launchRequestUserPermissionForSocialNotification(GWSocialNotification* notification,
                                                                 const std::vector<std::string>& credentialTypes);

    static void switchToOnlineDashboard();
    static void switchToOfflineDashboard();
    static bool isDashboardInOnlineMode();

    static void postDashboardOrientationChangedTo(int newOrientation, int oldOrientation);
    static void postUnreadInviteCountChangedTo(uint32_t count);
    static void postUnreadPostCountChangedTo(uint32_t count);
    static void postUnreadIMCountChangedTo(uint32_t count);
    static void postUnreadInboxCountChangedTo(uint32_t count);
    static void postUnreadAnnouncementCountChangedTo(uint32_t count);
    static void postPendingFriendsCountChangedTo(uint32_t count);
    static void postUnviewedChallengeCountChangedTo(uint32_t count);
    static void postUserChangedNotificationFromUser(const Ref<GWUser>& previous, const Ref<GWUser>& current);

    // Add-ons (GameweaveAddOns.cpp) -----------------------------------------------------------------------
    // Registers `addOn` (not owned; it lives for the process) before the SDK starts.
    static void registerAddOn(GameweaveAddOn* addOn);
    static void initializeAddOns(const GameweaveSettingsDictionary& settings);
    static void shutdownAddOns();
    static void notifyAddOnsUserLoggedIn();
    static void notifyAddOnsUserLoggedOut();
    static bool allowAddOnsToRespondToPushNotification(const Value& payload, bool duringApplicationLaunch);
    static void setDefaultAddOnSettings(GWSettings& settings);
    // Has every add-on read its settings through `reader`. Start-up calls it with the bundle's
    // settings file (kSettingsFileName, type "xml") when the game ships one.
    static void loadAddOnSettings(GWSettings& settings, GWISerializer& reader);
    static constexpr const char* kSettingsFileName = "gameweave_settings";

    // Image downloads (GameweaveImages.cpp) ---------------------------------------------------------------------
    // A picture by URL for a dashboard cell. When the shared image cache holds one for `url` it is put
    // in `cachedImage` and the answer is null; otherwise `cachedImage` is cleared and the answer is
    // downloadImageFromUrl's. The holders keep the download's service and observer alive.
    static Ref<GWRequestHandle> getImageFromUrl(const std::string& url, Ref<Picture>& cachedImage,
                                                GWPointer<GWHttpService>& httpService,
                                                GWPointer<GWDownloadObserver>& httpObserver,
                                                const GWDelegate& onDownloadSuccess, const GWDelegate& onDownloadFailure);
    // Starts a GET of `url`: an address beginning "http" or "www" through a service of its own, any other
    // through the game server's (the provider's createHttpService). At most one download runs per
    // service holder: an earlier one is cancelled. The success delegate gets the bytes
    // (GWDownloadedData), the failure one nothing. Null when there is no service to ask.
    static Ref<GWRequestHandle> downloadImageFromUrl(const std::string& url, GWPointer<GWHttpService>& httpService,
                                                     GWPointer<GWDownloadObserver>& httpObserver,
                                                     const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Cancels every request of the held service and empties the holder.
    static void destroyHttpService(GWPointer<GWHttpService>& httpService);

    // Instance ------------------------------------------------------------------------------------------------
    Gameweave();
    ~Gameweave() override;
    bool canReceiveCallbacksNow() const override { return mAlive; }
    std::string className() const override { return "Gameweave"; }

    // The handlers of every bootstrap.
    void _succeededBootstrapping(Object* result);
    void _failedBootstrapping(Object* result);
    void invokeAndClearBootstrapDelegates(bool successList);
    void _invokeLoggedInDelegate();
    // The reachability observer's report.
    void _gameServerReachabilityChanged(Object* reachable);
    // Turns the open dashboard's root view from `from` to `to` and posts the change; only on a large
    // screen with a root controller (answers whether it turned).
    bool _rotateDashboardFromOrientation(int from, int to);
    // After approval from a launch: the tabbed dashboard when online, else nothing is left open.
    void _presentRootControllerWithTabbedDashboard(Object* ignored);

private:
    friend class GameweaveInstanceAccess;

    bool isOnlineNow() const;
    // Opens the conversation page ("Conversation", by name) on the "MyWeave" tab: conversation
    // `conversationId` (empty: a new one with `user`).
    // A push about an instant message opens its conversation; false for any other push.
    static bool openInstantMessageFromPush(const Value& payload);
    static void launchDashboardWithConversation(const std::string& conversationId, GWUser* user,
                                                const std::string& initialText);

    Ref<GWDelegatesContainer> mDelegatesContainer;
    GameweaveDelegate* mLaunchDelegate = nullptr;  // not retained
    Ref<View> mPresentationWindow;
    std::string mDisplayName;
    std::string mShortDisplayName;
    Ref<GWProvider> mProvider;
    Ref<GWPoller> mPoller;
    int mDashboardOrientation = 1;
    int mPreviousOrientation = 1;          // the status bar's, kept while the dashboard is up
    bool mPreviousStatusBarHidden = false;
    int mNotificationPosition = 0;
    double mPollingFrequencyBeforeResigningActive = 0;
    GWOfflineDatabase* mOfflineDatabase = nullptr;  // owned
    bool mIsErrorPending = false;
    bool mPushNotificationsEnabled = false;
    std::vector<GWDelegate> mBootstrapSuccessDelegates;
    std::vector<GWDelegate> mBootstrapFailureDelegates;
    bool mForceCreateAccountOnBootstrap = false;
    bool mSuccessfullyBootstrapped = false;
    bool mAllowErrorScreens = false;
    bool mDisableUGC = false;
    Ref<Object> mLocation;  // the location tracker, when allowed
    Ref<GWUser> mCachedLocalUser;
    std::string mProductKey;
    std::string mSessionId;
    Date mSessionStartDate;
    bool mIsUsingGameCenter = false;
    bool mUsesWebApproval = false;
    // Session flags.
    bool mIsConfirmAccountFlowActive = false;
    bool mHasDeferredLoginDelegate = false;
    bool mIsGameweaveDashboardInOnlineMode = false;
    bool mIsBootstrapInProgress = false;
    GWPointer<GWReachabilityObserver> mReachabilityObserver;  // owned
    bool mDashboardVisible = false;
    bool mAlive = true;  // false once the instance is being destroyed: late callbacks are dropped
};

}  // namespace gw
