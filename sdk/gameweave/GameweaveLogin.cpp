// Approval, bootstrap and login: the stored approval answer and its screen, the one bootstrap in
// flight with the callers waiting for it, what follows its success or failure, the game's logged-in
// callback (deferred while an account screen is up), the login banners, and logging out.

#include "sdk/gameweave/GameweaveLogin.h"

#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/HTTPCookieStorage.h"
#include "platform/ui/Application.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/GWBootstrapService.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveDelegate.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWAnnouncementService.h"

namespace gw {

namespace {

// Set by every successful bootstrap, cleared by invalidateBootstrap.
bool s_BootstrapCompleted = false;

// The intro container carrying the approval screen (see retainedIntroController).
Ref<ViewController> gGWretainedIntroController;

constexpr int32_t kLoginCategory = 2;
constexpr int32_t kLoginBannerType = 4;
constexpr int32_t kLoginFlowBannerType = 3;
constexpr const char* kLoginFailedText = "Unable to login to Gameweave. Restart to try again.";

// The image is optional: with an empty name the notice's image is left untouched.
void showLoginBanner(const std::string& text, int32_t type, const char* status, const std::string& image = {}) {
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText(text, kLoginCategory, type);
    if (!image.empty()) notice->setImageName(image);
    GWNotification::sharedInstance().showBackgroundNotice(notice.get(), status);
}

// "Hi <name>! You have <n> new challenge<s>." and its siblings.
std::string countGreeting(const std::string& name, uint32_t count, const char* what) {
    // snprintf cuts a longer text to fit and still ends it with a null, so a very long name
    // shortens the greeting rather than overrunning the buffer.
    char text[512];
    // With name "Ann" and "new challenge", a count of 1 gives "You have 1 new challenge." and 3
    // gives "You have 3 new challenges."
    std::snprintf(text, sizeof text, "Hi %s! You have %u %s%s.", name.c_str(), count, what, count >= 2 ? "s" : "");
    return text;
}

}  // namespace

// Starting a bootstrap -----------------------------------------------------------------------------------------

void GameweaveLogin::doBootstrap(bool forceCreate, const std::optional<std::string>& userId,
                                 const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    // A waiting caller's forceCreate and userId are not used: it shares the result of the login
    // already running.
    if (self && self->_gameweaveFlags.isBootstrapInProgress) {
        // One bootstrap at a time: this caller waits for the running one and hears how it ended.
        // Dropped here, its delegates would never run, and a caller that waits on them (an account
        // screen with its spinner up, a login for a request) would wait for ever.
        addBootstrapDelegates(onSuccess, onFailure);
        return;
    }
    if (GameweaveUserOptions::hasUserApprovedWeave()) {
        if (!self || !self->mProvider) return;
        // The delegates are queued and the flag is set before the provider is asked, so even an
        // answer that arrived during the call would find them in place.
        addBootstrapDelegates(onSuccess, onFailure);
        self->_gameweaveFlags.isBootstrapInProgress = true;
        self->mForceCreateAccountOnBootstrap = forceCreate;
        self->mProvider->loginAndBootstrapWithDeviceToken(std::nullopt, forceCreate, userId,
                                                          GWDelegate(self, &GameweaveSession::_succeededBootstrapping),
                                                          GWDelegate(self, &GameweaveSession::_failedBootstrapping));
    } else if (GameweaveUserOptions::hasUserSetWeaveAccess()) {
        // The user has answered, but not with an approval: no Gameweave login is tried and only
        // Game Center is started.
        GameweaveSession::initializeGameCenter();
    } else {
        // No answer yet, so the question comes first. An approval leads through
        // userDidApproveWeave to the account confirmation, and the built-in version of that calls
        // doBootstrap again, this time with the approval stored.
        presentUserWeaveApprovalModal(GWDelegate(), GWDelegate());
    }
}

void GameweaveLogin::doBootstrap(bool forceCreate, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    doBootstrap(forceCreate, std::nullopt, onSuccess, onFailure);
}

void GameweaveLogin::doBootstrapOnFailure(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    doBootstrap(false, std::nullopt, onSuccess, onFailure);
}

void GameweaveLogin::loginWithUserId(const std::string& userId, const GWDelegate& onSuccess,
                                     const GWDelegate& onFailure) {
    doBootstrap(false, userId, onSuccess, onFailure);
}

// Calls the service directly, without doBootstrap's approval check and without queueing delegates.
// It ends in the same two session methods, so callers queued at that moment are answered by its
// result.
void GameweaveLogin::doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                bool forceCreateAccount) {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return;
    GWBootstrapService::doBootstrapWithDeviceToken(deviceToken, forceCreateAccount,
                                                   GWDelegate(self, &GameweaveSession::_succeededBootstrapping),
                                                   GWDelegate(self, &GameweaveSession::_failedBootstrapping));
}

// Each caller adds one entry to both lists, an empty delegate included, so the lists stay the same
// length; the end of the bootstrap runs one list and drops the other.
void GameweaveLogin::addBootstrapDelegates(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return;
    self->mBootstrapSuccessDelegates.push_back(onSuccess);
    self->mBootstrapFailureDelegates.push_back(onFailure);
}

bool GameweaveLogin::isBootstrapInProgress() {
    return GameweaveSession::sharedInstance() && GameweaveSession::sharedInstance()->_gameweaveFlags.isBootstrapInProgress;
}
// Read from the session object and so gone with it, whereas hasBootstrapCompleted reads a static
// of this file that does not depend on a session.
bool GameweaveLogin::isSuccessfullyBootstrapped() {
    return GameweaveSession::sharedInstance() && GameweaveSession::sharedInstance()->mSuccessfullyBootstrapped;
}
bool GameweaveLogin::hasBootstrapCompleted() { return s_BootstrapCompleted; }

// Forgets the completed bootstrap and removes the session cookie, so that requests using the
// shared cookie storage no longer carry the old session. The session's own
// mSuccessfullyBootstrapped is left alone; logoutUser clears that itself.
void GameweaveLogin::invalidateBootstrap() {
    s_BootstrapCompleted = false;
    HTTPCookieStorage::shared().deleteCookiesNamed("gw_session");
}

// The end of a bootstrap -----------------------------------------------------------------------------------------

void GameweaveSession::_succeededBootstrapping(Object*) {
    // The callbacks below run outside code that may let go of the session. This reference keeps
    // the object valid until the method returns, and mAlive then tells whether it is still worth
    // going on.
    Ref<GameweaveSession> keep(this);
    // The result is recorded before the delegates run, so one that asks isSuccessfullyBootstrapped
    // or hasBootstrapCompleted already gets true.
    mSuccessfullyBootstrapped = true;
    mForceCreateAccountOnBootstrap = false;
    s_BootstrapCompleted = true;
    invokeAndClearBootstrapDelegates(true);
    if (!mAlive) return;
    GameweaveHooks::switchToOnlineDashboard();
    // The application's delegate hands the answer (a device token, or the failure) to the hooks.
    if (mPushNotificationsEnabled)
        Application::shared().registerForRemoteNotificationTypes(kRemoteNotificationTypeBadge | kRemoteNotificationTypeSound |
                                                                 kRemoteNotificationTypeAlert);
    // While disabled, no social networks page is offered. If the account flow is active, the first
    // call only marks the logged-in callback as deferred; the dismissal then clears the flow flag
    // and delivers it.
    if (GameweaveUserOptions::isDisabled()) {
        _invokeLoggedInDelegate();
        if (_gameweaveFlags.isConfirmAccountFlowActive) GameweaveLogin::dismissRootControllerOrItsModal();
    } else {
        GameweaveHost::Screens& screens = GameweaveHost::screens();
        // The page is offered only if the user is not done with it, this session has not seen it,
        // and nothing is showing full screen.
        if (!GameweaveUserOptions::doneWithGetTheMost() && !screens.hasSessionSeenLinkSocialNetworksScreen() &&
            !GameweaveDashboardLaunch::isShowingFullScreen()) {
            // Set before the page is presented, so that the _invokeLoggedInDelegate below defers
            // the callback until the page closes. The built-in screens close it on the next run
            // loop turn, which delivers the callback then.
            _gameweaveFlags.isConfirmAccountFlowActive = true;
            screens.presentLinkSocialNetworks();
        }
        _invokeLoggedInDelegate();
    }
    _gameweaveFlags.isBootstrapInProgress = false;
}

void GameweaveSession::_failedBootstrapping(Object*) {
    Ref<GameweaveSession> keep(this);
    // The offline banner or Game Center comes first, before the waiting callers hear of the
    // failure.
    GameweaveLogin::loginWasAborted();
    mForceCreateAccountOnBootstrap = false;
    invokeAndClearBootstrapDelegates(false);
    if (!mAlive) return;
    // The game is called after a failure too; _invokeLoggedInDelegate picks the online or offline
    // callback by the connection state.
    _invokeLoggedInDelegate();
    _gameweaveFlags.isBootstrapInProgress = false;
}

void GameweaveSession::invokeAndClearBootstrapDelegates(bool successList) {
    // The list is moved out before it runs, so a delegate that queues another caller does not
    // change the vector being walked. With three callers waiting and a success, three success
    // delegates run in the order they were added and the three failure ones are dropped.
    std::vector<GWDelegate> toRun = successList ? std::move(mBootstrapSuccessDelegates) : std::move(mBootstrapFailureDelegates);
    mBootstrapSuccessDelegates.clear();
    mBootstrapFailureDelegates.clear();
    for (const GWDelegate& delegate : toRun) delegate.invoke();
}

// Tells the game who is logged in, or, while the account flow is active, only notes that this is
// owed. dismissRootControllerOrItsModal settles the debt when the flow ends.
void GameweaveSession::_invokeLoggedInDelegate() {
    if (_gameweaveFlags.isConfirmAccountFlowActive) {
        _gameweaveFlags.hasDeferredLoginDelegate = true;
        return;
    }
    initializeGameCenter();
    // Tested again because starting Game Center may have led to the session being shut down.
    if (!mAlive) return;
    GameweaveDelegate* delegate = Gameweave::getDelegate();
    if (!delegate) return;
    std::string userId = GameweaveUserOptions::lastLoggedInUserId();
    if (_isOnline()) {
        delegate->userLoggedIn(userId);
    } else {
        delegate->offlineUserLoggedIn(userId);
    }
}

void GameweaveLogin::dismissRootControllerOrItsModal() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return;
    // The shell is asked to close just its modal first; only if it had none is the whole root
    // controller dismissed. With nothing full screen, neither is tried.
    if (GameweaveDashboardLaunch::isShowingFullScreen() && !GameweaveHost::shell().dismissRootControllersModal())
        GameweaveDashboardLaunch::dismissRootController();
    // Must be cleared before the deferred callback below, or _invokeLoggedInDelegate would merely
    // defer it once more.
    self->_gameweaveFlags.isConfirmAccountFlowActive = false;
    GameweaveHost::screens().dismissFlow();
    if (self->_gameweaveFlags.hasDeferredLoginDelegate) {
        // Delivered once: a later dismissal does not repeat the logged-in callback.
        self->_gameweaveFlags.hasDeferredLoginDelegate = false;
        self->_invokeLoggedInDelegate();
    }
}

// Approval ---------------------------------------------------------------------------------------------------------

void GameweaveLogin::presentUserWeaveApprovalModal(const GWDelegate& approvedDelegate,
                                                   const GWDelegate& deniedDelegate) {
    GameweaveHost::Screens& screens = GameweaveHost::screens();
    // One question at a time: while the introduction is up, no second one is presented.
    if (screens.isIntroActive()) return;
    if (GameweaveUserOptions::hasUserApprovedWeave()) {
        approvedDelegate.invoke();
        return;
    }
    // The game may put the question in its own way only while the dashboard hub is closed. A true
    // answer from it means it has done so, and then neither the built-in screen nor the two
    // delegates are used.
    if (!GameweaveDashboardLaunch::isDashboardHubOpen()) {
        GameweaveDelegate* delegate = Gameweave::getDelegate();
        if (delegate && delegate->implementsShowCustomGameweaveApprovalScreen() &&
            delegate->showCustomGameweaveApprovalScreen()) {
            return;
        }
    }
    screens.presentUserWeaveApproval(approvedDelegate, deniedDelegate);
}

ViewController* GameweaveLogin::retainedIntroController() { return gGWretainedIntroController.get(); }

// Takes over the reference and releases the container held before; an empty Ref just releases it.
void GameweaveLogin::setRetainedIntroController(Ref<ViewController> container) {
    gGWretainedIntroController = std::move(container);
}

void GameweaveLogin::userDidApproveWeave(bool approved) { userDidApproveWeave(approved, GWDelegate()); }

// Carries on from the user's answer. After an approval the delegate goes along with the account
// confirmation and runs when that completes; after a denial it runs at once, as there is no
// account to set up.
void GameweaveLogin::userDidApproveWeave(bool approved, const GWDelegate& accountSetupCompleteDelegate) {
    if (approved) {
        // Stored before the confirmation is presented, because its bootstrap goes through
        // doBootstrap, which would otherwise find no approval and not log in.
        GameweaveUserOptions::setUserApprovedWeave();
        presentConfirmAccountModal(accountSetupCompleteDelegate, false);
    } else {
        GameweaveSession::initializeGameCenter();
        GameweaveUserOptions::setUserDeniedWeave();
        accountSetupCompleteDelegate.invoke();
    }
}

void GameweaveLogin::presentConfirmAccountModal(const GWDelegate& delegate, bool useModalInDashboard) {
    // Marked active before the screen comes up, so that a login finishing under it does not reach
    // the game until the flow is dismissed.
    if (GameweaveSession* self = GameweaveSession::sharedInstance()) self->_gameweaveFlags.isConfirmAccountFlowActive = true;
    GameweaveHost::screens().presentConfirmAccount(delegate, useModalInDashboard);
}

// Removes the stored answer instead of recording a denial, which is what logoutUser does, and
// drops the user and the credentials with it.
void GameweaveUserOptions::_resetHasUserSetWeaveAccess() {
    UserDefaults::standard().removeObjectForKey(GWCoreHost::kUserApprovalDefault);
    setLocalUser(GWUser::invalidUser());
    if (GWProvider* p = GameweaveSession::provider()) p->destroyLocalCredentials();
}

// Banners and counters --------------------------------------------------------------------------------------------

void GameweaveLogin::loginWasAborted() {
    // Counts a game session but not an online one; loginGameCenterCheck counts both.
    GameweaveUserOptions::incrementNumberOfGameSessions();
    if (GameweaveSession::isUsingGameCenter()) {
        GameweaveSession::initializeGameCenter();
        return;
    }
    std::string name = GameweaveUserOptions::lastLoggedInUserName();
    // Without a valid user id or a name there is nobody to greet. With the name "Ann" the text is
    // "Welcome back, Ann, you are OFFLINE".
    std::string text = GameweaveUserOptions::lastLoggedInUserId() == GWUser::kInvalidUserId || name.empty()
                           ? std::string("Not Logged In To Gameweave")
                           : "Welcome back, " + name + ", you are OFFLINE";
    showLoginBanner(text, kLoginBannerType, GWNotificationStatusFailure);
}

void GameweaveLogin::loginGameCenterCheck() {
    GameweaveUserOptions::incrementNumberOfOnlineGameSessions();
    GameweaveUserOptions::incrementNumberOfGameSessions();
    // The welcome banner needs a finished bootstrap and is left out when Game Center is in use;
    // the pending data and the announcements below are handled either way.
    if (!GameweaveSession::isUsingGameCenter() && isSuccessfullyBootstrapped()) loginShowNotifications();
    if (GWOfflineService* offline = GWOfflineService::sharedInstance())
        offline->sendPendingData(GameweaveUserOptions::lastLoggedInUserId());
    GWAnnouncementService::downloadAnnouncements();
}

// Shows one banner at most, for the first count that is not zero: with 2 challenges and 5
// invitations, only the challenges are mentioned. All counts at zero give a plain welcome.
void GameweaveLogin::loginShowNotifications() {
    if (GameweaveDashboardLaunch::isShowingFullScreen()) return;
    std::string name = GameweaveUserOptions::lastLoggedInUserName();
    std::string text;
    if (uint32_t n = GameweaveUserOptions::unviewedChallengesCount()) {
        text = countGreeting(name, n, "new challenge");
    } else if (uint32_t n = GameweaveUserOptions::unreadInviteCount()) {
        text = countGreeting(name, n, "new invitation");
    } else if (uint32_t n = GameweaveUserOptions::unreadInboxTotal()) {
        text = countGreeting(name, n, "unread conversation");
    } else if (uint32_t n = GameweaveUserOptions::pendingFriendsCount()) {
        text = countGreeting(name, n, "pending friend");
    } else {
        text = "Welcome back, " + name;
    }
    showLoginBanner(text, kLoginBannerType, GWNotificationStatusSuccess, "GameweaveLogoNotificationIcon.png");
}

// A request that needs a login ----------------------------------------------------------------------------------

void GameweaveLogin::launchLoginFlowAndShowDashboard(bool showDashboard, GWActionRequest* request) {
    // Holds the request through the banner and error calls, since it is still needed at the end. A
    // null request is allowed.
    Ref<GWActionRequest> keep(request);
    if (GameweaveDashboardLaunch::isShowingFullScreen()) {
        GameweaveHooks::displayErrorMessage(kLoginFailedText);
    } else if (showDashboard || GameweaveUserOptions::shouldAutomaticallyPromptLogin() ||
               (request && request->failedNotAuthorized())) {
        showLoginBanner(kLoginFailedText, kLoginFlowBannerType, GWNotificationStatusFailure);
    } else {
        loginWasAborted();
    }
    // The request is given up whichever branch ran, so it does not stay waiting for a login.
    if (request) request->abandonInLightOfASeriousError();
}

void GameweaveLogin::launchLoginFlowForRequest(GWActionRequest* request) {
    launchLoginFlowAndShowDashboard(GameweaveDashboardLaunch::isDashboardHubOpen(), request);
}
void GameweaveLogin::launchLoginFlowToDashboard() { launchLoginFlowAndShowDashboard(true, nullptr); }
void GameweaveLogin::launchLoginFlowThenDismiss() { launchLoginFlowAndShowDashboard(false, nullptr); }

// Logging out -------------------------------------------------------------------------------------------------------

void GameweaveLogin::logoutUser() {
    // Read before the local user is replaced below, because the game's userLoggedOut needs the id
    // of the user who is leaving.
    std::string userId = GameweaveUserOptions::lastLoggedInUserId();
    GameweaveUserOptions::setLocalUser(GWUser::invalidUser());
    if (GWProvider* p = GameweaveSession::provider()) p->destroyLocalCredentials();
    // Logging out also withdraws the approval, so a later doBootstrap does not log in until the
    // user approves again.
    GameweaveUserOptions::setUserDeniedWeave();
    GameweaveHooks::switchToOfflineDashboard();
    if (GameweaveSession* self = GameweaveSession::sharedInstance()) self->mSuccessfullyBootstrapped = false;
    invalidateBootstrap();
    // This and the next call reset two of the conditions tested in _succeededBootstrapping, so the
    // social networks page can be offered again after the next login.
    GameweaveUserOptions::setDoneWithGetTheMost(false);
    GameweaveHost::screens().invalidateSessionSeenLinkSocialNetworksScreen();
    // The game is told last, when the user, credentials and bootstrap state are already cleared.
    if (GameweaveDelegate* delegate = Gameweave::getDelegate()) delegate->userLoggedOut(userId);
}

}  // namespace gw
