// Approval, bootstrap and login: the stored approval answer and its screen, the one bootstrap in
// flight with the callers waiting for it, what follows its success or failure, the game's logged-in
// callback (deferred while an account screen is up), the login banners, and logging out.

#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/HTTPCookieStorage.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/core/requests/GWCoreHost.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/GWBootstrapService.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboard.h"
#include "sdk/gameweave/GameweaveScreens.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWAnnouncementService.h"

namespace gw {

namespace {

// Set by every successful bootstrap, cleared by invalidateBootstrap.
bool s_BootstrapCompleted = false;

constexpr int32_t kLoginCategory = 2;
constexpr int32_t kLoginBannerType = 4;
constexpr int32_t kLoginFlowBannerType = 3;
constexpr const char* kLoginFailedText = "Unable to login to Gameweave. Restart to try again.";

void showLoginBanner(const std::string& text, int32_t type, const char* status, const std::string& image = {}) {
    Ref<GWNotificationData> notice = GWNotificationData::dataWithText(text, kLoginCategory, type);
    if (!image.empty()) notice->setImageName(image);
    GWNotification::sharedInstance().showBackgroundNotice(notice.get(), status);
}

// "Hi <name>! You have <n> new challenge<s>." and its siblings.
std::string countGreeting(const std::string& name, uint32_t count, const char* what) {
    char text[512];
    std::snprintf(text, sizeof text, "Hi %s! You have %u %s%s.", name.c_str(), count, what, count >= 2 ? "s" : "");
    return text;
}

}  // namespace

// Starting a bootstrap -----------------------------------------------------------------------------------------

void Gameweave::doBootstrap(bool forceCreate, const std::optional<std::string>& userId, const GWDelegate& onSuccess,
                            const GWDelegate& onFailure) {
    Gameweave* self = sharedInstance();
    if (self && self->mIsBootstrapInProgress) {
        // One bootstrap at a time: this caller waits for the running one and hears how it ended.
        addBootstrapDelegates(onSuccess, onFailure);
        return;
    }
    if (hasUserApprovedWeave()) {
        if (!self || !self->mProvider) return;
        addBootstrapDelegates(onSuccess, onFailure);
        self->mIsBootstrapInProgress = true;
        self->mForceCreateAccountOnBootstrap = forceCreate;
        GWBootstrapService::doBootstrapWithDeviceToken(std::nullopt, forceCreate, userId,
                                                       GWDelegate(self, &Gameweave::_succeededBootstrapping),
                                                       GWDelegate(self, &Gameweave::_failedBootstrapping));
    } else if (hasUserSetWeaveAccess()) {
        initializeGameCenter();
    } else {
        presentUserWeaveApprovalModal(GWDelegate(), GWDelegate());
    }
}

void Gameweave::doBootstrap(bool forceCreate, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    doBootstrap(forceCreate, std::nullopt, onSuccess, onFailure);
}

void Gameweave::loginWithUserId(const std::string& userId, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    doBootstrap(false, userId, onSuccess, onFailure);
}

void Gameweave::doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken, bool forceCreateAccount) {
    Gameweave* self = sharedInstance();
    if (!self) return;
    GWBootstrapService::doBootstrapWithDeviceToken(deviceToken, forceCreateAccount, std::nullopt,
                                                   GWDelegate(self, &Gameweave::_succeededBootstrapping),
                                                   GWDelegate(self, &Gameweave::_failedBootstrapping));
}

void Gameweave::addBootstrapDelegates(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    Gameweave* self = sharedInstance();
    if (!self) return;
    self->mBootstrapSuccessDelegates.push_back(onSuccess);
    self->mBootstrapFailureDelegates.push_back(onFailure);
}

bool Gameweave::isBootstrapInProgress() { return sharedInstance() && sharedInstance()->mIsBootstrapInProgress; }
bool Gameweave::isSuccessfullyBootstrapped() { return sharedInstance() && sharedInstance()->mSuccessfullyBootstrapped; }
bool Gameweave::hasBootstrapCompleted() { return s_BootstrapCompleted; }

void Gameweave::invalidateBootstrap() {
    s_BootstrapCompleted = false;
    HTTPCookieStorage::shared().deleteCookiesNamed("gw_session");
}

// The end of a bootstrap -----------------------------------------------------------------------------------------

void Gameweave::_succeededBootstrapping(Object*) {
    Ref<Gameweave> keep(this);
    mSuccessfullyBootstrapped = true;
    mForceCreateAccountOnBootstrap = false;
    s_BootstrapCompleted = true;
    invokeAndClearBootstrapDelegates(true);
    if (!mAlive) return;
    switchToOnlineDashboard();
    // Push registration: this system has no push service, so the request is only noted.
    if (mPushNotificationsEnabled) logf("Gameweave: registering for remote notifications (badge, sound, alert)");
    if (isDisabled()) {
        _invokeLoggedInDelegate();
        if (mIsConfirmAccountFlowActive) dismissRootControllerOrItsModal();
    } else {
        GameweaveScreens& screens = GameweaveScreens::current();
        if (!doneWithGetTheMost() && !screens.hasSessionSeenLinkSocialNetworksScreen() && !isShowingFullScreen()) {
            mIsConfirmAccountFlowActive = true;
            screens.presentLinkSocialNetworks();
        }
        _invokeLoggedInDelegate();
    }
    mIsBootstrapInProgress = false;
}

void Gameweave::_failedBootstrapping(Object*) {
    Ref<Gameweave> keep(this);
    loginWasAborted();
    mForceCreateAccountOnBootstrap = false;
    invokeAndClearBootstrapDelegates(false);
    if (!mAlive) return;
    _invokeLoggedInDelegate();
    mIsBootstrapInProgress = false;
}

void Gameweave::invokeAndClearBootstrapDelegates(bool successList) {
    std::vector<GWDelegate> toRun = successList ? std::move(mBootstrapSuccessDelegates) : std::move(mBootstrapFailureDelegates);
    mBootstrapSuccessDelegates.clear();
    mBootstrapFailureDelegates.clear();
    for (const GWDelegate& delegate : toRun) delegate.invoke();
}

void Gameweave::_invokeLoggedInDelegate() {
    if (mIsConfirmAccountFlowActive) {
        mHasDeferredLoginDelegate = true;
        return;
    }
    initializeGameCenter();
    if (!mAlive) return;
    GameweaveDelegate* delegate = getDelegate();
    if (!delegate) return;
    std::string userId = lastLoggedInUserId();
    if (isOnlineNow()) {
        delegate->userLoggedIn(userId);
    } else {
        delegate->offlineUserLoggedIn(userId);
    }
}

void Gameweave::dismissRootControllerOrItsModal() {
    Gameweave* self = sharedInstance();
    if (!self) return;
    if (isShowingFullScreen() && !GameweaveDashboard::current().dismissRootControllersModal()) dismissRootController();
    self->mIsConfirmAccountFlowActive = false;
    GameweaveScreens::current().dismissFlow();
    if (self->mHasDeferredLoginDelegate) {
        // Delivered once: a later dismissal does not repeat the logged-in callback.
        self->mHasDeferredLoginDelegate = false;
        self->_invokeLoggedInDelegate();
    }
}

// Approval ---------------------------------------------------------------------------------------------------------

void Gameweave::presentUserWeaveApprovalModal(const GWDelegate& approvedDelegate, const GWDelegate& deniedDelegate) {
    GameweaveScreens& screens = GameweaveScreens::current();
    if (screens.isIntroActive()) return;
    if (hasUserApprovedWeave()) {
        approvedDelegate.invoke();
        return;
    }
    if (!isDashboardHubOpen()) {
        GameweaveDelegate* delegate = getDelegate();
        if (delegate && delegate->implementsShowCustomGameweaveApprovalScreen() &&
            delegate->showCustomGameweaveApprovalScreen()) {
            return;
        }
    }
    screens.presentUserWeaveApproval(approvedDelegate, deniedDelegate);
}

void Gameweave::userDidApproveWeave(bool approved) { userDidApproveWeave(approved, GWDelegate()); }

void Gameweave::userDidApproveWeave(bool approved, const GWDelegate& accountSetupCompleteDelegate) {
    if (approved) {
        setUserApprovedWeave();
        presentConfirmAccountModal(accountSetupCompleteDelegate, false);
    } else {
        initializeGameCenter();
        setUserDeniedWeave();
        accountSetupCompleteDelegate.invoke();
    }
}

void Gameweave::presentConfirmAccountModal(const GWDelegate& delegate, bool useModalInDashboard) {
    (void)useModalInDashboard;  // where the page goes is the dashboard's affair
    if (Gameweave* self = sharedInstance()) self->mIsConfirmAccountFlowActive = true;
    GameweaveScreens::current().presentConfirmAccount(delegate);
}

void Gameweave::_resetHasUserSetWeaveAccess() {
    UserDefaults::standard().removeObjectForKey(GWCoreHost::kUserApprovalDefault);
    setLocalUser(GWUser::invalidUser());
    if (GWProvider* p = provider()) p->destroyLocalCredentials();
}

// Banners and counters --------------------------------------------------------------------------------------------

void Gameweave::loginWasAborted() {
    incrementNumberOfGameSessions();
    if (isUsingGameCenter()) {
        initializeGameCenter();
        return;
    }
    std::string name = lastLoggedInUserName();
    std::string text = lastLoggedInUserId() == GWUser::kInvalidUserId || name.empty()
                           ? std::string("Not Logged In To Gameweave")
                           : "Welcome back, " + name + ", you are OFFLINE";
    showLoginBanner(text, kLoginBannerType, GWNotificationStatusFailure);
}

void Gameweave::loginGameCenterCheck() {
    incrementNumberOfOnlineGameSessions();
    incrementNumberOfGameSessions();
    if (!isUsingGameCenter() && isSuccessfullyBootstrapped()) loginShowNotifications();
    if (GWOfflineService* offline = GWOfflineService::sharedInstance()) offline->sendPendingData(lastLoggedInUserId());
    GWAnnouncementService::downloadAnnouncements();
}

void Gameweave::loginShowNotifications() {
    if (isShowingFullScreen()) return;
    std::string name = lastLoggedInUserName();
    std::string text;
    if (uint32_t n = unviewedChallengesCount()) {
        text = countGreeting(name, n, "new challenge");
    } else if (uint32_t n = unreadInviteCount()) {
        text = countGreeting(name, n, "new invitation");
    } else if (uint32_t n = unreadInboxTotal()) {
        text = countGreeting(name, n, "unread conversation");
    } else if (uint32_t n = pendingFriendsCount()) {
        text = countGreeting(name, n, "pending friend");
    } else {
        text = "Welcome back, " + name;
    }
    showLoginBanner(text, kLoginBannerType, GWNotificationStatusSuccess, "GameweaveLogoNotificationIcon.png");
}

// A request that needs a login ----------------------------------------------------------------------------------

void Gameweave::launchLoginFlowAndShowDashboard(bool showDashboard, GWActionRequest* request) {
    Ref<GWActionRequest> keep(request);
    if (isShowingFullScreen()) {
        displayErrorMessage(kLoginFailedText);
    } else if (showDashboard || shouldAutomaticallyPromptLogin() || (request && request->failedNotAuthorized())) {
        showLoginBanner(kLoginFailedText, kLoginFlowBannerType, GWNotificationStatusFailure);
    } else {
        loginWasAborted();
    }
    if (request) request->abandonInLightOfASeriousError();
}

void Gameweave::launchLoginFlowForRequest(GWActionRequest* request) {
    launchLoginFlowAndShowDashboard(isDashboardHubOpen(), request);
}
void Gameweave::launchLoginFlowToDashboard() { launchLoginFlowAndShowDashboard(true, nullptr); }
void Gameweave::launchLoginFlowThenDismiss() { launchLoginFlowAndShowDashboard(false, nullptr); }

// Logging out -------------------------------------------------------------------------------------------------------

void Gameweave::logoutUser() {
    std::string userId = lastLoggedInUserId();
    setLocalUser(GWUser::invalidUser());
    if (GWProvider* p = provider()) p->destroyLocalCredentials();
    setUserDeniedWeave();
    switchToOfflineDashboard();
    if (Gameweave* self = sharedInstance()) self->mSuccessfullyBootstrapped = false;
    invalidateBootstrap();
    setDoneWithGetTheMost(false);
    GameweaveScreens::current().invalidateSessionSeenLinkSocialNetworksScreen();
    if (GameweaveDelegate* delegate = getDelegate()) delegate->userLoggedOut(userId);
}

}  // namespace gw
