#pragma once
// The SDK's running session: the one shared instance that lives between the game's start and
// shutdown calls, and the facts the rest of the SDK reads from it — the provider and poller, the
// game's delegates, the session id, the offline database, the bootstrap in flight and its waiting
// callers, the dashboard's orientation and the session flags. The class operations answer a stated
// default while there is no instance.
//
// Main thread only. The instance stops taking callbacks when it is destroyed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "sdk/core/GWSystemVersion.h"
#include "sdk/core/requests/GWReachabilityObserver.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWPointer.h"

struct sqlite3;

namespace gw {

class GWNotificationDelegate;
class GWOfflineDatabase;
class GWPoller;
class GWProvider;
class GWUser;
class View;
class ViewController;

class GameweaveSession : public Object, public GWCallbackable {
public:
    // Where the poller asks for the player's new activities.
    static constexpr const char* kActivitiesUrl = "users/@me/activities.xml";

    // Making the instance: a second one while one exists is refused (false, logged), as is destroying
    // none.
    static bool createSharedInstance();
    static bool destroySharedInstance();
    // The instance, or null.
    static GameweaveSession* sharedInstance();

    static GWProvider* provider();  // null without an instance
    static GWPoller* poller();      // null without an instance
    static std::string sessionId();  // "0" without an instance
    static Date sessionStartDate();  // now without an instance
    static std::string applicationDisplayName();
    static std::string applicationShortDisplayName();
    static std::string productKey();  // empty without an instance
    static View* presentationWindow();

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
    // 1 portrait, 2 upside down, 3 and 4 landscape; 1 without an instance (set with
    // Gameweave::setDashboardOrientation).
    static int getDashboardOrientation();
    // How long an open dashboard on a large screen takes to turn (a quarter turn, a half turn).
    static constexpr double kQuarterTurnDuration = 0.4;
    static constexpr double kHalfTurnDuration = 0.8;
    static bool isUsingGameCenter();
    static bool isPushNotificationsEnabled();
    // Whether the system is 3.0 or later, where push notifications exist. Every build of the SDK
    // targets such systems, so only the running system's version decides.
    static bool isTargetAndSystemVersionThreeOh() { return is3PointOhSystemVersion(); }

    // The dashboard's state as far as the facade keeps it (the dashboard sets it).
    static bool dashboardVisible();
    static void setDashboardVisible(bool visible);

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

    // The game's challenge and notification delegates (Gameweave::getDelegate has the game's own);
    // null without an instance.
    static GWChallengeDelegate* getChallengeDelegate();
    static GWNotificationDelegate* getNotificationDelegate();

    // Game Center: starts the bridge when Game Center is in use, else runs the login check at once;
    // releasing ends the bridge.
    static void initializeGameCenter();
    static void releaseGameCenter();

    GameweaveSession();
    ~GameweaveSession() override;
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
    bool _isOnline() const;
    // The product key property (read with productKey).
    void setMProductKey(std::string key) { mProductKey = std::move(key); }

private:
    // The concerns of the facade keep their state here.
    friend class Gameweave;
    friend class GameweaveAddOns;
    friend class GameweaveDashboardLaunch;
    friend class GameweaveHooks;
    friend class GameweaveLogin;
    friend class GameweaveUserOptions;
    friend class GameweaveInstanceAccess;

    Ref<GWDelegatesContainer> mDelegatesContainer;
    GameweaveDelegate* mLaunchDelegate = nullptr;  // not retained
    // The dashboard over the game, as the shell presents it (GameweaveDashboardLaunch reads and sets
    // these for it): sliding away, the page waiting for that to end and whether it is an overlay, the
    // root controller while there is one.
    bool mIsDashboardDismissing = false;
    Ref<View> mPresentationWindow;
    Ref<ViewController> mQueuedRootModal;
    bool mIsQueuedModalAnOverlay = false;
    Ref<ViewController> mGWRootController;
    std::string mDisplayName;
    std::string mShortDisplayName;
    Ref<GWProvider> mProvider;
    Ref<GWPoller> mPoller;
    int mDashboardOrientation = 1;
    int mPreviousOrientation = 1;          // the status bar's, kept while the dashboard is up
    bool mPreviousStatusBarHidden = false;
    int mNotificationPosition = 0;
    double mPollingFrequencyBeforeResigningActive = 0;
    GWOfflineDatabase* mOfflineDatabaseHandle = nullptr;  // owned
    bool mIsErrorPending = false;
    bool mPushNotificationsEnabled = false;
    std::vector<GWDelegate> mBootstrapSuccessDelegates;
    std::vector<GWDelegate> mBootstrapFailureDelegates;
    bool mForceCreateAccountOnBootstrap = false;
    bool mSuccessfullyBootstrapped = false;
    bool mAllowErrorScreens = false;
    bool mIsShowingOverlayModal = false;  // the dashboard shows an overlay (centred over the game)
    bool mDisableUGC = false;
    Ref<Object> mLocation;  // the location tracker, when allowed
    Ref<GWUser> mCachedLocalUser;
    std::string mProductKey;  // set with setMProductKey
    std::string mSessionId;
    Date mSessionStartDate;
    bool mIsUsingGameCenter = false;
    // Session flags.
    struct {
        bool isConfirmAccountFlowActive : 1 = false;
        bool hasDeferredLoginDelegate : 1 = false;
        bool isGameweaveDashboardInOnlineMode : 1 = false;
        bool isBootstrapInProgress : 1 = false;
    } _gameweaveFlags;
    GWPointer<GWReachabilityObserver> reachabilityOb;  // owned
    bool mDashboardVisable = false;
    bool mAlive = true;  // false once the instance is being destroyed: late callbacks are dropped
};

}  // namespace gw
