/*
 * Runs the SDK's one session. initializeWithProductKey creates gInstance, starts the services,
 * reads options and settings, builds the provider and poller and begins the first bootstrap;
 * shutdown stops these in a set order and drops the instance. The static accessors in between read
 * gInstance and answer a default when it is null, so they can be called before the start and after
 * the stop. A change of dashboard orientation passes from setDashboardOrientation to
 * _rotateDashboardFromOrientation, which animates the turn and then announces it.
 */
#include "sdk/gameweave/Gameweave.h"

#include "sdk/gameweave/GameweaveAddOns.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"

#include <cstdlib>

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/GWSystemVersion.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/GWServiceRegistry.h"
#include "sdk/gameweave/GameweaveDelegate.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveLowerHosts.h"
#include "sdk/gameweave/GameweaveServices.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/kernel/xml/GWXmlReader.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWCompressableData.h"
#include "sdk/services/GWOfflineDatabase.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/storage/GWCloudStorageService.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

namespace {

// The session's owning reference. Null means the SDK is not running, and the functions below test
// it before they touch the session.
Ref<GameweaveSession> gInstance;
// Kept outside the session, so it can be set before the SDK starts and is still there after a
// shutdown.
GameweaveSession::LocationTrackerFactory gLocationTrackerFactory;

// The presence server may be chosen for a run too: GW_PRESENCE_HOST ("host" or "host:port") replaces
// "presence-host" (and sets "presence-port"), and GW_PRESENCE_CA_FILE names the PEM file of a private
// authority that signed its certificate ("presence-trusted-certificates").
void applyPresenceEnvironment(GWSettings& settings) {
    // An empty variable counts as unset. The text is split at its last colon: "localhost:9000"
    // gives port "9000" and host "localhost", "localhost" alone leaves the port setting as it was,
    // and ":9000" changes only the port.
    if (const char* host = std::getenv("GW_PRESENCE_HOST"); host && *host) {
        std::string text = host;
        if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
            settings.setDefault("presence-port", text.substr(colon + 1));
            text.resize(colon);
        }
        if (!text.empty()) settings.setDefault("presence-host", text);
    }
    if (const char* file = std::getenv("GW_PRESENCE_CA_FILE"); file && *file)
        settings.setDefault("presence-trusted-certificates", file);
}

// These stand in for the bundle configuration a phone build carries, which points the SDK at the
// network's real servers: this build has no such servers to reach, so a run names the loopback ones.
// The server the SDK talks to may be chosen for a run: GW_SERVER_URL replaces "server-url" (a
// loopback server, say) and "plaza-callback-url", which names the same server (its Plaza session
// proxy). A value that is no http(s) URL is ignored (logged).
void applyEnvironmentSettings() {
    GWSettings* settings = GWSettings::Instance();
    if (settings) applyPresenceEnvironment(*settings);
    const char* url = std::getenv("GW_SERVER_URL");
    if (!settings || !url || !*url) return;
    std::string text = url;
    if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) {
        logf("Gameweave: GW_SERVER_URL \"%s\" is no http(s) URL; ignored", text.c_str());
        return;
    }
    // Both settings are stored with a closing slash, so a value ending in "host:8080" becomes
    // "host:8080/". Calling back() is valid here because the prefix check has ruled out empty
    // text.
    if (text.back() != '/') text += '/';
    settings->setDefault("server-url", text);
    settings->setDefault("plaza-callback-url", text);
}

// The bundle's settings file, when the game ships one, gives the add-ons' settings (the multiplayer
// master URL, say) in place of their defaults.
void loadBundleSettings() {
    GWSettings* settings = GWSettings::Instance();
    std::string path = Paths::bundleResourcePath(GameweaveAddOns::kSettingsFileName, "xml");
    // An empty path means the game ships no such file; the defaults then stay as they are.
    if (!settings || path.empty()) return;
    // A null reader, for a file that could not be opened, also leaves the defaults in place.
    if (GWPointer<GWXmlReader> reader = GWXmlReader::readerWithContentsOfFile(path))
        GameweaveAddOns::loadAddOnSettings(*settings, *reader);
}

}  // namespace

GameweaveSession::GameweaveSession() = default;

// The database handle is a plain pointer owned by the session: setupOfflineDatabase allocates it
// and only this destructor deletes it. It therefore lives until the last reference to the session
// goes, which may be later than destroySharedInstance.
GameweaveSession::~GameweaveSession() {
    mAlive = false;
    if (mOfflineDatabaseHandle) {
        mOfflineDatabaseHandle->close();
        delete mOfflineDatabaseHandle;
    }
}

// Start-up and shutdown ----------------------------------------------------------------------------------------

void Gameweave::initializeWithProductKey(const std::string& productKey, const std::string& productSecret,
                                         const std::string& displayName, const GameweaveSettingsDictionary& settings,
                                         GWDelegatesContainer* delegates) {
    // A refused second start returns before anything is touched, so the running session keeps its
    // key, delegates and settings.
    if (!GameweaveSession::createSharedInstance()) return;
    GameweaveSession& self = *gInstance;
    // The instance exists by now, which the service start steps may rely on: setupOfflineDatabase,
    // for one, does nothing while gInstance is null.
    GWImageCache::initializeCache();
    GWControllerLoader::setAssetFileSuffix(std::string("Gw"));
    GWControllerLoader::setClassNamePrefix(std::string("GW"));
    bindGameweaveServices();
    GWServiceRegistry::initializeServices();

    self.mCachedLocalUser.reset();
    // A null argument becomes an empty container, whose three delegates are null.
    self.mDelegatesContainer = delegates ? Ref<GWDelegatesContainer>(delegates) : make<GWDelegatesContainer>();
    self.mGWRootController.reset();
    self.mDisplayName = displayName;
    self.mIsDashboardDismissing = false;
    // Push needs both a new enough target and system and the game's consent in its settings;
    // either one missing turns it off for the whole session.
    self.mPushNotificationsEnabled =
        GameweaveSession::isTargetAndSystemVersionThreeOh() && settings.boolFor(GameweaveSettingEnablePushNotifications);
    GameweaveUserOptions::intiailizeUserStats();
    // Banners have four places; a value beyond them would put them nowhere, so it wraps into 0 to 3.
    self.mNotificationPosition = static_cast<int>(settings.integerFor(GameweaveSettingNotificationPosition) & 3);
    self.mDisableUGC = settings.boolFor(GameweaveSettingDisableUserGeneratedContent);
    self.mAllowErrorScreens = true;
    // The service may be absent. Its three switches are only ever turned on here, while
    // GWCompressableData below is given the plain true or false each time.
    if (GWCloudStorageService* cloud = GWCloudStorageService::sharedInstance()) {
        if (settings.boolFor(GameweaveSettingDisableCloudStorageCompression)) cloud->disableCompression();
        if (settings.boolFor(GameweaveSettingOutputCloudStorageCompressionRatio)) cloud->enableVeboseCompression();
        if (settings.boolFor(GameweaveSettingCloudStorageLegacyHeaderlessCompression)) cloud->useLegacyHeaderlessCompression();
    }
    GWCompressableData::setDisableCompression(settings.boolFor(GameweaveSettingDisableCloudStorageCompression));
    GWCompressableData::setVerbose(settings.boolFor(GameweaveSettingOutputCloudStorageCompressionRatio));
    // Decided once per session. Both initializeGameCenter and shutdown branch on this flag, so
    // changing it midway would leave the state object made but not released, or the reverse.
    self.mIsUsingGameCenter = is4Point1SystemVersion() && settings.boolFor(GameweaveSettingGameCenterEnabled);
    // Without the setting the dashboard is portrait (1). The call goes through the public setter,
    // which returns early when the value equals the one already stored.
    Gameweave::setDashboardOrientation(static_cast<int>(settings.integerFor(GameweaveSettingDashboardOrientation, 1)));
    // The full display name is passed as the fallback for a game that gives no short one.
    const Value& shortName = settings.stringFor(GameweaveSettingShortDisplayName);
    self.mShortDisplayName = shortName.asString(displayName);
    // Each start gets a new id and start time, so two runs in one process are told apart.
    self.mSessionId = Device::makeUUID();
    self.mSessionStartDate = Date::now();
    GameweaveSession::reserveMemory();
    GameweaveUserOptions::intiailizeUserOptions();
    GameweaveUserOptions::intiailizeSettings();

    // The order from here to the environment step decides which value wins. The add-ons' hook is
    // in place before the settings are created, the bundle's file then replaces add-on defaults,
    // and the environment is written last, so GW_SERVER_URL beats an earlier "server-url".
    GWSettings::setAddOnDefaultsHook([](GWSettings& s) { GameweaveAddOns::setDefaultAddOnSettings(s); });
    GWSettings::Initialize();
    loadBundleSettings();
    applyEnvironmentSettings();
    std::string key = productKey;
    std::string secret = productSecret;
    // Read only after every settings source has been applied. The overrides are independent:
    // either the key or the secret can be replaced alone.
    if (GWSettings* gwSettings = GWSettings::Instance()) {
        if (auto overrideKey = gwSettings->getSetting("debug-override-key")) key = *overrideKey;
        if (auto overrideSecret = gwSettings->getSetting("debug-override-secret")) secret = *overrideSecret;
    }
    // Stores the key after any override, so productKey() reports the one the provider below is
    // built with.
    self.setMProductKey(key);
    GWReachability::Initialize();
    self.mPresentationWindow = settings.presentationWindow;
    installGameweaveLowerHosts();
    // The poller is built on the provider, and the polled resources are registered on the poller,
    // so these three steps cannot change places.
    self.mProvider = GWProvider::providerWithProductKey(key, secret);
    self.mPoller = make<GWPoller>(self.mProvider, GameweaveSession::kActivitiesUrl);
    registerPolledResources(self.mPoller.get());

    // Both counts start from zero, so numbers from an earlier session are not shown.
    GameweaveUserOptions::setUnviewedChallengesCount(0);
    GameweaveUserOptions::setPendingFriendsCount(0);
    GWAchievementService::setAutomaticallyPromptToPostUnlocks(settings.boolFor(GameweaveSettingPromptToPostAchievementUnlock));
    // The game's own layouts and classes, tried before the SDK's; absent values clear earlier ones.
    auto text = [&settings](const char* key) -> std::optional<std::string> {
        const Value& v = settings.stringFor(key);
        return v.isString() ? std::optional<std::string>(v.asString()) : std::nullopt;
    };
    // A setting that is missing or not a string arrives here as nullopt.
    GWControllerLoader::setOverrideAssetFileSuffix(text(GameweaveSettingOverrideSuffixString));
    GWControllerLoader::setOverrideClassNamePrefix(text(GameweaveSettingOverrideClassNamePrefixString));

    // The user to begin with: the id in the game's settings wins, and an empty or missing one
    // falls back to the user who was logged in last.
    std::string firstUserId;
    const Value& initialUser = settings.stringFor(GameweaveSettingInitialUserId);
    if (!initialUser.stringView().empty()) {
        firstUserId = initialUser.asString();
    } else {
        firstUserId = GameweaveUserOptions::lastLoggedInUserId();
    }
    // This is only the first condition; startLocationManagerIfAllowed adds its own checks of the
    // player's options.
    if (GameweaveUserOptions::doneWithGetTheMost()) GameweaveSession::startLocationManagerIfAllowed();
    // Add-ons start before the bootstrap, so they are ready when a login that follows it is
    // announced to them.
    GameweaveAddOns::initializeAddOns(settings);
    GameweaveLogin::doBootstrap(false, firstUserId, GWDelegate(), GWDelegate());

    std::string serverUrl;
    if (GWSettings* gwSettings = GWSettings::Instance()) serverUrl = gwSettings->getSetting("server-url").value_or("");
    logf("Using Gameweave version %d (%s). %s", Gameweave::kVersionNumber, Gameweave::kReleaseVersionString,
         serverUrl.c_str());

    // The observer reports to the session through a delegate. destroySharedInstance drops it
    // before it shuts GWReachability down, so it does not outlive what it watches.
    if (GWReachability::Instance()) {
        self.reachabilityOb = GWPointer<GWReachabilityObserver>(
            new GWReachabilityObserver(GWDelegate(gInstance.get(), &GameweaveSession::_gameServerReachabilityChanged)));
    }
}

void Gameweave::shutdown() {
    // Without an instance (before initialisation, or a second shutdown) the caller's error is told,
    // and the rest, which was ended with the instance or never started, is not ended again.
    if (!gInstance) {
        GameweaveSession::destroySharedInstance();
        return;
    }
    // The reference stays valid until the last call below, which gives up gInstance; nothing may
    // use self after that.
    GameweaveSession& self = *gInstance;
    self.setMProductKey({});
    // Requests go first, so that no reply arrives at a screen or service that is being taken down.
    if (self.mProvider) self.mProvider->destroyAllPendingRequests();
    // A poll timer left running, or screens and a dashboard left open, would call into services and
    // a facade that are gone: all stop before the services shut down.
    if (self.mPoller) self.mPoller->stopPolling();
    // The bridge is asked to release only when this session uses Game Center.
    if (self.mIsUsingGameCenter) GameweaveSession::releaseGameCenter();
    GameweaveHost::screens().closeScreens();
    GameweaveHost::shell().destroyDashboard();
    GameweaveUserOptions::sessionClosed();
    // Add-ons were started after the services and so stop before them, while the services are
    // still there to be called.
    GameweaveAddOns::shutdownAddOns();
    GWServiceRegistry::shutdownServices();
    GWImageCache::shutdownCache();
    // Has to come last: the steps above may still ask the session's accessors, which answer only
    // defaults once gInstance is null.
    GameweaveSession::destroySharedInstance();
}

// Creates an empty session only; initializeWithProductKey fills it in. False means one is already
// running.
bool GameweaveSession::createSharedInstance() {
    if (gInstance) {
        logf("Attempting to initialize Gameweave a second time. This is not allowed.");
        return false;
    }
    gInstance = make<GameweaveSession>();
    return true;
}

bool GameweaveSession::destroySharedInstance() {
    if (!gInstance) {
        logf("Attempting to shutdown Gameweave when it has not been initialized. This is not allowed.");
        return false;
    }
    // Moving the reference out makes gInstance null at once, so code that runs while the members
    // below are released sees a stopped SDK and not a half-emptied one. The local reference keeps
    // the object alive until the function returns.
    Ref<GameweaveSession> instance = std::move(gInstance);
    instance->mAlive = false;  // delegates still queued for it are dropped from now on
    uninstallGameweaveLowerHosts();
    instance->reachabilityOb = GWPointer<GWReachabilityObserver>();
    // The poller goes before the provider it was built on.
    instance->mPoller.reset();
    instance->mProvider.reset();
    instance->mCachedLocalUser.reset();
    instance->mDelegatesContainer.reset();
    instance->mPresentationWindow.reset();
    instance->mGWRootController.reset();
    instance->mQueuedRootModal.reset();
    instance->mLocation.reset();
    instance->mBootstrapSuccessDelegates.clear();
    instance->mBootstrapFailureDelegates.clear();
    // Settings and reachability go once the members that might read them are released. Clearing
    // the hook keeps it from being called for settings created later by other code.
    GWSettings::Shutdown();
    GWSettings::setAddOnDefaultsHook({});
    GWReachability::Shutdown();
    return true;
}

GameweaveSession* GameweaveSession::sharedInstance() { return gInstance.get(); }
bool Gameweave::isRunning() { return gInstance != nullptr; }

// Session ------------------------------------------------------------------------------------------------------

GWProvider* GameweaveSession::provider() { return gInstance ? gInstance->mProvider.get() : nullptr; }
GWPoller* GameweaveSession::poller() { return gInstance ? gInstance->mPoller.get() : nullptr; }

// All three must hold: a successful bootstrap, a reachability object, and a reachable server. A
// network that comes back is therefore not enough until a bootstrap has succeeded.
bool GameweaveSession::_isOnline() const {
    GWReachability* reachability = GWReachability::Instance();
    return mSuccessfullyBootstrapped && reachability != nullptr && reachability->isGameServerReachable();
}

bool Gameweave::isOnline() { return gInstance && gInstance->_isOnline(); }
// Answers "0", not an empty string, when there is no session.
std::string GameweaveSession::sessionId() { return gInstance ? gInstance->mSessionId : "0"; }
Date GameweaveSession::sessionStartDate() { return gInstance ? gInstance->mSessionStartDate : Date::now(); }
std::string GameweaveSession::applicationDisplayName() { return gInstance ? gInstance->mDisplayName : std::string(); }
std::string GameweaveSession::applicationShortDisplayName() {
    return gInstance ? gInstance->mShortDisplayName : std::string();
}
std::string GameweaveSession::productKey() { return gInstance ? gInstance->mProductKey : std::string(); }
View* GameweaveSession::presentationWindow() { return gInstance ? gInstance->mPresentationWindow.get() : nullptr; }

void GameweaveSession::setupOfflineDatabase() {
    if (!gInstance) return;
    // Allocated once and reused: teardownOfflineDatabase closes the database but keeps the object,
    // so a later setup opens the same one again.
    if (!gInstance->mOfflineDatabaseHandle) gInstance->mOfflineDatabaseHandle = new GWOfflineDatabase();
    // A failed open leaves the handle without a connection (the database logs why).
    gInstance->mOfflineDatabaseHandle->open();
}

void GameweaveSession::teardownOfflineDatabase() {
    if (gInstance && gInstance->mOfflineDatabaseHandle) gInstance->mOfflineDatabaseHandle->close();
}

// Borrowed from the session's database; callers must not close it. Null without a session or
// before setupOfflineDatabase.
sqlite3* GameweaveSession::getOfflineDatabaseHandle() {
    return gInstance && gInstance->mOfflineDatabaseHandle ? gInstance->mOfflineDatabaseHandle->handle() : nullptr;
}

void GameweaveSession::allowErrorScreens(bool allow) {
    if (gInstance) gInstance->mAllowErrorScreens = allow;
}
bool GameweaveSession::areErrorScreensAllowed() { return gInstance && gInstance->mAllowErrorScreens; }
int GameweaveSession::notificationPosition() { return gInstance ? gInstance->mNotificationPosition : 1; }

bool GameweaveSession::invertNotifications() {
    if (!gInstance) return false;
    int position = gInstance->mNotificationPosition;
    // Of the four places 0 to 3, the even ones are inverted: 0 and 2 answer true, 1 and 3 false.
    return position == 0 || position == 2;
}

// Both sides must agree: the game has not disabled it and the logged-in user has chat enabled.
// With no session there is nothing to forbid it, so the answer is true.
bool GameweaveSession::allowUserGeneratedContent() {
    if (!gInstance) return true;
    return !gInstance->mDisableUGC && GameweaveUserOptions::loggedInUserHasChatEnabled();
}

int GameweaveSession::getDashboardOrientation() { return gInstance ? gInstance->mDashboardOrientation : 1; }

void Gameweave::setDashboardOrientation(int orientation) {
    if (!gInstance) return;
    int previous = gInstance->mDashboardOrientation;
    // Asking for the present orientation ends here, with no animation and no notification.
    if (previous == orientation) return;
    // A phone's dashboard keeps the orientation it opened in until it closes.
    if (GameweaveDashboardLaunch::isShowingFullScreen() && !GameweaveDashboardLaunch::isLargeScreen()) return;
    // Past the check above, a full-screen dashboard can only be one on a large screen. The answer
    // is taken once, so the status bar and the dashboard's own turn cannot disagree.
    const bool turnDashboard = GameweaveDashboardLaunch::isShowingFullScreen();
    // The status bar turns while the root controller still holds to the old orientation, so that the
    // platform leaves its view alone: the dashboard turns by its own animation below.
    if (turnDashboard) Application::shared().setStatusBarOrientation(static_cast<InterfaceOrientation>(orientation));
    // Stored before anyone hears of the turn, so that they read the new orientation.
    gInstance->mDashboardOrientation = orientation;
    if (turnDashboard) gInstance->_rotateDashboardFromOrientation(previous, orientation);
}

// Turns the open dashboard's root view. Answers false, with nothing moved or posted, on a phone or
// when there is no root controller.
bool GameweaveSession::_rotateDashboardFromOrientation(int from, int to) {
    if (!GameweaveDashboardLaunch::isLargeScreen()) return false;
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    if (!root) return false;
    // Values 3 and 4 are landscape. A change between portrait and landscape, such as 1 to 3, is a
    // quarter turn; staying within one kind, such as 1 to 2 or 3 to 4, is a half turn and takes
    // the longer duration.
    const bool fromLandscape = from == 3 || from == 4;
    const bool toLandscape = to == 3 || to == 4;
    ViewAnimation::begin("rotateDashboard");
    ViewAnimation::setDuration(fromLandscape != toLandscape ? kQuarterTurnDuration : kHalfTurnDuration);
    // Both changes to the view sit between begin and commit, so they run as one animation with one
    // duration.
    root->rotateTo(static_cast<InterfaceOrientation>(to), 0);
    GameweaveDashboardLaunch::transformView(root->view(), to);
    ViewAnimation::commit();
    // Posted as soon as the animation is committed, not when it ends, so listeners can move along
    // with the dashboard.
    GameweaveNotifications::postDashboardOrientationChangedTo(to, from);
    return true;
}

bool GameweaveSession::isUsingGameCenter() { return gInstance && gInstance->mIsUsingGameCenter; }
bool GameweaveSession::isPushNotificationsEnabled() { return gInstance && gInstance->mPushNotificationsEnabled; }

// A flag that other code sets through setDashboardVisible; it is not derived from whether the
// dashboard is full screen.
bool GameweaveSession::dashboardVisible() { return gInstance && gInstance->mDashboardVisable; }
void GameweaveSession::setDashboardVisible(bool visible) {
    if (gInstance) gInstance->mDashboardVisable = visible;
}

// This and the polling calls below go through poller(), so they do nothing before the start or
// once the session is gone.
void GameweaveSession::forceImmediatePoll() {
    if (GWPoller* p = poller()) p->pollNow();
}
void GameweaveSession::stopPolling() {
    if (GWPoller* p = poller()) p->stopPolling();
}
void GameweaveSession::setPollingToDefaultFrequency() {
    if (GWPoller* p = poller()) p->resetToDefaultPollingFrequency();
}
void GameweaveSession::setPollingFrequency(double seconds) {
    if (GWPoller* p = poller()) p->changePollingFrequency(seconds);
}
void GameweaveSession::clearPollingCacheForClassType(const std::string& resourceClass) {
    if (GWPoller* p = poller()) p->clearCacheForResourceClass(resourceClass);
}

void GameweaveSession::setLocationTrackerFactory(LocationTrackerFactory factory) {
    gLocationTrackerFactory = std::move(factory);
}

// Replaces the tracker if the player has approved and the distance unit is not 1. Otherwise it
// returns without touching a tracker that is already set.
void GameweaveSession::startLocationManagerIfAllowed() {
    if (!gInstance || GameweaveUserOptions::userDistanceUnit() == 1 || !GameweaveUserOptions::hasUserApprovedWeave())
        return;
    // The old tracker is let go before the factory makes a new one. With no factory set, the
    // session ends up with none.
    gInstance->mLocation.reset();
    if (gLocationTrackerFactory) gInstance->mLocation = gLocationTrackerFactory();
}

Object* GameweaveSession::userLocationTracker() { return gInstance ? gInstance->mLocation.get() : nullptr; }

void GameweaveSession::setUserLocationTracker(Ref<Object> tracker) {
    if (gInstance) gInstance->mLocation = std::move(tracker);
}

// A delegate given for one dashboard launch takes precedence over the container's. Neither is
// retained, so the game must keep both alive.
GameweaveDelegate* Gameweave::getDelegate() {
    if (!gInstance) return nullptr;
    if (gInstance->mLaunchDelegate) return gInstance->mLaunchDelegate;
    return gInstance->mDelegatesContainer ? gInstance->mDelegatesContainer->gameweaveDelegate() : nullptr;
}

GWChallengeDelegate* GameweaveSession::getChallengeDelegate() {
    return gInstance && gInstance->mDelegatesContainer ? gInstance->mDelegatesContainer->challengeDelegate() : nullptr;
}

GWNotificationDelegate* GameweaveSession::getNotificationDelegate() {
    return gInstance && gInstance->mDelegatesContainer ? gInstance->mDelegatesContainer->notificationDelegate() : nullptr;
}

// Without Game Center the login check runs instead. With it, the bridge is asked to create its
// state object, and nothing happens if there is no bridge.
void GameweaveSession::initializeGameCenter() {
    if (!isUsingGameCenter()) {
        GameweaveLogin::loginGameCenterCheck();
        return;
    }
    if (GameweaveHost::GameCenter* link = GameweaveHost::gameCenter()) link->createGameCenter();
}

void GameweaveSession::releaseGameCenter() {
    if (GameweaveHost::GameCenter* link = GameweaveHost::gameCenter()) link->releaseGameCenter();
}

// The status arrives as a plain Object. Null, or an object of another type, is reported as
// unreachable, the same as NotReachable; any other value counts as reachable.
void GameweaveSession::_gameServerReachabilityChanged(Object* status) {
    auto* reported = dynamic_cast<GWReachabilityObserver::Status*>(status);
    GameweaveHooks::gameServerReachabilityChanged(reported != nullptr && reported->value != NotReachable);
}

}  // namespace gw
