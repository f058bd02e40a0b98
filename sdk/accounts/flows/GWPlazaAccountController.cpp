/*
 * Gets a Plaza user id and session key through a login dialog and hands them to the form as hidden
 * parameters. Appearing on screen runs promptToLogin, which makes a fresh session and dialog with
 * the page as delegate of both; sessionDidLogin then fills mPzuid and mPzSession, which
 * addHiddenParameters reads when the form is submitted. A refused post comes back through
 * onPresentingErrorDialog to promptToLogin, so a retry starts from a new login. A non-null
 * mLoginDialog marks a login in progress, and mAddingAdditionalCredential switches the form
 * between logging in and connecting.
 */
#include "sdk/accounts/flows/GWPlazaAccountController.h"

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/http/URL.h"
#include "platform/ui/NavigationController.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

// A missing settings object and a missing key both give an empty string, so callers can
// concatenate the result unchecked.
std::string setting(const char* key) {
    GWSettings* settings = GWSettings::Instance();
    if (!settings) return {};
    GWNullableString value = settings->getSetting(key);
    return value ? std::string(*value) : std::string();
}

// The by-value parameter gives io a named string to work on, so callers can pass literals and
// temporaries.
void plazaAccountControllerPutString(GWISerializer* serializer, const char* name, std::string value) { serializer->io(name, value); }

}  // namespace

// The dialog, session and link alert hold this page as delegate and may outlive it through other
// references, so the page takes itself out of each.
GWPlazaAccountController::~GWPlazaAccountController() {
    if (mLoginDialog) mLoginDialog->setDelegate(nullptr);
    if (mPzSession) mPzSession->removeDelegate(this);
    if (mLinkAlert) mLinkAlert->setDelegate(nullptr);
}

void GWPlazaAccountController::viewDidLoad() {
    setHidesBackButton(true);
    GWAccountSetupBaseController::viewDidLoad();
}

void GWPlazaAccountController::viewWillAppear(bool animated) {
    GWAccountSetupBaseController::viewWillAppear(animated);
    // The failure icon stands until sessionDidLogin swaps it. The view is made in a subclass's
    // loadView, not here, hence the null check.
    if (mStatusImageView) mStatusImageView->setImage(GWImageLoader::loadImage("GameweaveStatusIconNotificationFailure.png"));
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(true);
}

void GWPlazaAccountController::viewDidAppear(bool animated) {
    GWAccountSetupBaseController::viewDidAppear(animated);
    // Every appearing starts a new login and drops the earlier session, unless
    // setSkipLoginOnAppear(true) was called.
    if (!mSkipLoginOnAppear) promptToLogin();
}

void GWPlazaAccountController::viewWillDisappear(bool animated) {
    closeLoginDialog();
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(false);
    GWAccountSetupBaseController::viewWillDisappear(animated);
}

void GWPlazaAccountController::promptToLogin() {
    // While a dialog is held, a second call must not log out the session that dialog is using.
    if (mLoginDialog) return;
    logoutFromPlaza();
    std::string key = setting("plaza-application-key");
    // Nothing is inserted between the two parts, so the separator has to come from the setting: a
    // value ending in "/api/" gives "/api/plazaconnect/get_session".
    std::string proxy = setting("plaza-callback-url") + "plazaconnect/get_session";
    mPzSession = PZSession::sessionForApplication(key, PZSession::GetSessionProxy{proxy}, this);
    mLoginDialog = make<GWPZDialog>(mPzSession.get());
    mLoginDialog->setDelegate(this);
    if (GWDashboardHost::current().isLargeScreen()) {
        mLoginDialog->showInView(view());
    } else {
        mLoginDialog->show();
    }
}

// Returns the page to its logged-out state, user id 0 and no session, so that promptToLogin never
// carries an old session key into a new attempt.
void GWPlazaAccountController::logoutFromPlaza() {
    if (mPzSession) mPzSession->logout();
    mPzuid = 0;
    if (mPzSession) mPzSession->removeDelegate(this);
    mPzSession.reset();
}

void GWPlazaAccountController::closeLoginDialog() {
    // Moving the reference out first empties mLoginDialog, so a nested call returns at once, while
    // the local keeps the dialog alive to the end. Both delegates are cleared before the dismissal
    // because it reports no success, and dialogDidCancel would otherwise be able to pop the page.
    Ref<GWPZDialog> dialog = std::move(mLoginDialog);
    if (!dialog) return;
    if (PZSession* session = dialog->session()) session->removeDelegate(this);
    dialog->setDelegate(nullptr);
    dialog->dismissWithSuccess(false, true);
}

void GWPlazaAccountController::sessionDidLogin(PZSession& session, uint64_t uid) {
    // Closing the dialog also ends the page's role as session delegate; the session itself is
    // kept, since its key is needed for the post. Nothing is submitted here: on the login page
    // that waits for "Continue".
    closeLoginDialog();
    mPzuid = uid;
    mPzSession = Ref<PZSession>(&session);
    if (mStatusImageView) mStatusImageView->setImage(GWImageLoader::loadImage("GameweaveStatusIconNotificationSuccess.png"));
}

void GWPlazaAccountController::dialogDidCancel(PZDialog&) {
    // Popping can release the last reference to the page, so keep holds it until the method
    // returns. The pop needs this page on top with another below it: a stack of two goes back to
    // one, a stack of one stays as it is.
    Ref<GWPlazaAccountController> keep(this);
    closeLoginDialog();
    if (NavigationController* nav = navigationController(); nav && nav->topViewController() == this && nav->viewControllers().size() > 1)
        nav->popViewController(true);
}

void GWPlazaAccountController::dialogDidFailWithError(PZDialog&, const PZError& error) { displayError(error.localizedDescription); }

void GWPlazaAccountController::showConnectError(const std::string& text) {
    // The delegate is cleared before the reference is dropped, so the dialog can't call back into
    // the page. With mLoginDialog empty, promptToLogin can open a new dialog later.
    if (mLoginDialog) mLoginDialog->setDelegate(nullptr);
    mLoginDialog.reset();
    auto alert = make<AlertView>(kErrorTitle, text, nullptr, "Ok", std::vector<std::string>{});
    alert->show();
}

void GWPlazaAccountController::displayError(const std::string& text) {
    Ref<GWPlazaAccountController> keep(this);
    showConnectError(text);
    if (NavigationController* nav = navigationController(); nav && nav->topViewController() == this && nav->viewControllers().size() > 1)
        nav->popViewController(true);
}

void GWPlazaAccountController::requestDidFailWithError(PZRequest&, const PZError& error) {
    displayError(error.localizedDescription);
}

// A cancelled request brings no error object, so the text is fixed here.
void GWPlazaAccountController::requestWasCancelled(PZRequest&) {
    displayError(std::string("Unable to get your name from Plaza. Please make sure the proper permissions are set on "
                             "your profile at ") +
                 PZHosts::kLoginURL);
}

bool GWPlazaAccountController::dialogShouldOpenURLInExternalBrowser(PZDialog&, const std::string& url) {
    // The answer comes later through the alert, so the address waits in mUrlToLaunch and false
    // keeps the dialog from opening it now. An earlier alert loses its delegate, so its late
    // answer can't act on the new address.
    mUrlToLaunch = url;
    auto parsed = URL::parse(url);
    std::string message = "Exit " + GameweaveSession::applicationDisplayName() + " and open " +
                          (parsed ? parsed->host() : url) + " in Safari?";
    if (mLinkAlert) mLinkAlert->setDelegate(nullptr);
    mLinkAlert = make<AlertView>("Open Link In Safari", message, this, "Cancel", std::vector<std::string>{"Open Link"});
    mLinkAlert->show();
    return false;
}

void GWPlazaAccountController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    // Index 1 is "Open Link", the first button after "Cancel"; any other index just drops the
    // alert.
    if (&alert == mLinkAlert.get() && index == 1) ExternalURLOpener::openURL(mUrlToLaunch);
    mLinkAlert.reset();
}

std::string GWPlazaAccountController::getFormSubmissionUrl() {
    return mAddingAdditionalCredential ? "users_credentials.xml" : "session.xml";
}

std::string GWPlazaAccountController::singularResourceName() {
    return mAddingAdditionalCredential ? "users_credential" : "credential";
}

std::string GWPlazaAccountController::getLoadingScreenText() {
    return mAddingAdditionalCredential ? "Connecting To Plaza" : "Logging In To Gameweave";
}

void GWPlazaAccountController::addHiddenParameters(GWISerializer* serializer) {
    GWAccountSetupBaseController::addHiddenParameters(serializer);
    // The "credential[...]" names are the same in both modes, although singularResourceName
    // changes. Without a session the key is sent as an empty string.
    plazaAccountControllerPutString(serializer, "credential_type", "plazaconnect");
    plazaAccountControllerPutString(serializer, "credential[pzuid]", std::to_string(static_cast<long long>(mPzuid)));
    plazaAccountControllerPutString(serializer, "credential[session_key]", mPzSession ? mPzSession->sessionKey().value_or("") : std::string());
    if (mAddingAdditionalCredential) {
        bool stream = streamIntegration();
        serializer->io("enable_stream_integration", stream);
    }
}

// "PlazaAccountLogin" ------------------------------------------------------------------------------------

void GWPlazaAccountLoginController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    GWAccountViews::label(root.get(), Rect(20, 10, w - 40, 26), "Plaza", 18, true);
    mStatusImageView = make<ImageView>(Rect(20, 46, 24, 24));
    root->addSubview(mStatusImageView);
    GWAccountViews::label(root.get(), Rect(52, 46, w - 72, 24), "Log in to Plaza in the window that opens.", 13, false,
                          TextAlignment::Left);
    mFindFriendsLabel = GWAccountViews::label(root.get(), Rect(20, 78, w - 40, 36),
                                              "Your Plaza friends who play are added to your friends.", 13, false);
    mStreamIntegrationLabel = GWAccountViews::label(root.get(), Rect(20, 120, w - 140, 30), "Post my news to Plaza", 13,
                                                    false, TextAlignment::Left);
    // The switch ends 20 from the right edge, and its label stops 6 short of it: at a width of 480
    // the label spans 20 to 360 and the switch 366 to 460.
    mStreamIntegrationSwitch = make<Switch>(Rect(w - 114, 120, 94, 27));
    root->addSubview(mStreamIntegrationSwitch);
    mPrivacyDisclosure = GWAccountViews::label(root.get(), Rect(20, 156, w - 40, 36),
                                               "Gameweave never posts without asking you first.", 12, false);
    GWAccountViews::button(root.get(), Rect(w / 2 - 150, 200, 300, 38), "Continue", this, [this] { onSubmitForm(nullptr); });
    setView(root);
}

void GWPlazaAccountLoginController::viewWillAppear(bool animated) {
    // The mode must be set before the page appears, since nothing shows these views again once
    // hidden. For a plain login the disclosure moves up from y 156 to the friends label's 78; that
    // label is hidden but not moved, so repeated appearances give the same frame.
    if (!mAddingAdditionalCredential) {
        mStreamIntegrationSwitch->setHidden(true);
        mStreamIntegrationLabel->setHidden(true);
        Rect f = mPrivacyDisclosure->frame();
        mPrivacyDisclosure->setFrame(Rect(f.x(), mFindFriendsLabel->frame().y(), f.width(), f.height()));
        mFindFriendsLabel->setHidden(true);
    }
    GWPlazaAccountController::viewWillAppear(animated);
}

Ref<ViewController> GWPlazaAccountLoginController::controllerToPushOnCompletion() {
    // Set ahead of the branch because in both modes the account now has a Plaza credential.
    GameweaveUserOptions::setLoggedInUserHasPlazaconnectCredential(true);
    if (mAddingAdditionalCredential) {
        return messagePage("Your Gameweave account is now connected to Plaza. Any of your Plaza friends with Gameweave "
                           "will be added to your My Friends list.",
                           "Connected to Plaza", "Finding Friends");
    }
    return getStandardLoggedInController();
}

}  // namespace gw
