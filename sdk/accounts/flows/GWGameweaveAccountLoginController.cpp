/*
 * Logs a player in by e-mail and password, offers the ways out to a new account or another account
 * type, and holds the form that adds such a credential to an existing account. Both forms tag
 * their text fields in loadView(), map the tags to parameter names in populateViewDataMap() and
 * add the credential type as a hidden parameter. The login page passes its completion and cancel
 * delegates on to the pages it pushes, so whoever opened it still hears the result. A new account
 * needs a bootstrap first, and the naming page is pushed only after that succeeds.
 */
#include "sdk/accounts/flows/GWGameweaveAccountLoginController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWNewAccountController.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveUserOptions.h"

namespace gw {
namespace {

// The by-value parameter is a named string that io() can work on, which a literal could not be.
void gameweaveAccountLoginControllerPutString(GWISerializer* serializer, const char* name, std::string value) { serializer->io(name, value); }

}  // namespace

// The form sits in a content view inside a scroll view that resizes with the page. Field positions
// are computed from the page width, while the heights are fixed.
void GWGameweaveAccountLoginController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    mScrollView = make<ScrollView>(b);
    mScrollView->setBackgroundColor(Color::clear());
    mScrollView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->addSubview(mScrollView);
    mContentView = make<View>(b);
    mContentView->setBackgroundColor(Color::clear());
    mScrollView->addSubview(mContentView);
    View* content = mContentView.get();
    // Kept in a member because setHideIntroFlowSpacer() switches it later.
    mIntroFlowSpacer = make<View>(Rect(0, 0, w, 8));
    mIntroFlowSpacer->setBackgroundColor(Color::clear());
    content->addSubview(mIntroFlowSpacer);
    GWAccountViews::label(content, Rect(20, 12, w - 40, 26), "Log In to Gameweave", 18, true);
    GWAccountViews::label(content, Rect(20, 48, 90, 30), "E-mail", 14, true, TextAlignment::Left);
    GWAccountViews::field(content, Rect(110, 48, w - 130, 30), kEmailTag, "you@example.com", false);
    GWAccountViews::label(content, Rect(20, 86, 90, 30), "Password", 14, true, TextAlignment::Left);
    GWAccountViews::field(content, Rect(110, 86, w - 130, 30), kPasswordTag, "password", true);
    GWAccountViews::button(content, Rect(w / 2 - 150, 128, 300, 38), "Log In", this, [this] { onSubmitForm(nullptr); });
    // The two choices share the row's whole width, so that "Plaza or Twitter" shows whole.
    GWAccountViews::button(content, Rect(20, 172, w / 2 - 25, 34), "New Account", this, [this] { createNewAccount(); });
    // Both buttons are w / 2 - 25 wide with a gap of 10 between them. For a width of 320 the left
    // one runs from 20 to 155 and this one from 165 to 300, which leaves a margin of 20 on either
    // side.
    GWAccountViews::button(content, Rect(w / 2 + 5, 172, w / 2 - 25, 34), "Plaza or Twitter", this, [this] { usedOtherAccountType(); });
    GWAccountViews::button(content, Rect(w / 2 - 150, 214, 300, 34), "Cancel", this, [this] { cancelSetup(); }, true);
    setView(root);
}

// The tags must match those given to the fields in loadView(), or the form would not find the
// text.
void GWGameweaveAccountLoginController::populateViewDataMap(GWViewDataMap* map) {
    map->addFieldReference("email", kEmailTag);
    map->addFieldReference("password", kPasswordTag);
}

void GWGameweaveAccountLoginController::addHiddenParameters(GWISerializer* serializer) {
    GWAccountSetupBaseController::addHiddenParameters(serializer);
    gameweaveAccountLoginControllerPutString(serializer, "credential_type", "http_basic");
}

void GWGameweaveAccountLoginController::viewWillAppear(bool animated) {
    GWAccountSetupBaseController::viewWillAppear(animated);
    // There may be no active intro controller, in which case the frame is left alone.
    // viewWillDisappear() undoes the change, so the two have to stay paired.
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(true);
}

void GWGameweaveAccountLoginController::viewWillDisappear(bool animated) {
    GWAccountSetupBaseController::viewWillDisappear(animated);
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(false);
}

void GWGameweaveAccountLoginController::setHideIntroFlowSpacer(bool hide) {
    // Asking for the view makes sure that loadView() has run; before that the spacer is still
    // null.
    view();
    mIntroFlowSpacer->setHidden(hide);
}

void GWGameweaveAccountLoginController::cancelSetup() {
    // A loading screen may still be up from createNewAccount(), so it is taken down before the
    // base class cancels.
    hideLoadingScreen();
    GWAccountSetupBaseController::cancelSetup();
}

// The chosen page gets this page's own delegates, so finishing or cancelling there reports
// straight to the original caller. They are set before the push; a page of another type is pushed
// without them.
void GWGameweaveAccountLoginController::usedOtherAccountType() {
    Ref<ViewController> page = GWControllerLoader::load("SelectAccountType", nullptr);
    if (auto* form = dynamic_cast<GWAccountSetupBaseController*>(page.get())) {
        form->setCancelDelegate(mCancelDelegate);
        form->setCompletionDelegate(mCompletionDelegate);
    }
    if (NavigationController* nav = navigationController(); nav && page) nav->pushViewController(page, true);
}

// The outcome arrives through one of the two delegates, and both take the loading screen down. The
// back button is hidden meanwhile, so the player cannot step back out of a running bootstrap.
void GWGameweaveAccountLoginController::createNewAccount() {
    showLoadingScreen();
    GameweaveLogin::doBootstrap(true, GWDelegate(this, &GWGameweaveAccountLoginController::_bootstrapSucceeded),
                                GWDelegate(this, &GWGameweaveAccountLoginController::_bootstrapFailed));
    setHidesBackButton(true);
}

void GWGameweaveAccountLoginController::_bootstrapSucceeded() {
    hideLoadingScreen();
    // Any open Plaza session is logged out before the new account is named, so it does not carry
    // over into that account.
    if (PZSession* session = PZSession::session()) session->logout();
    Ref<ViewController> page = GWControllerLoader::load("NewAccount", nullptr);
    auto* naming = dynamic_cast<GWNewAccountController*>(page.get());
    if (!naming) return;
    // Without a completion delegate from the caller, the naming page would have nothing to call
    // when done, so this page's popOutOfAccountFlow() stands in.
    naming->setCompleteDelegate(mCompletionDelegate.isValid()
                                    ? mCompletionDelegate
                                    : GWDelegate(this, &GWGameweaveAccountLoginController::popOutOfAccountFlow));
    naming->setCancelDelegate(mCancelDelegate);
    if (NavigationController* nav = navigationController()) nav->pushViewController(page, true);
    if (GameweaveDashboardLaunch::isShowingFullScreen()) naming->hideIntroFlowViews();
}

// The player stays on this page, so the back button hidden by createNewAccount() is given back and
// another try is possible.
void GWGameweaveAccountLoginController::_bootstrapFailed() {
    hideLoadingScreen();
    auto alert = make<AlertView>("Error", kCreateFailedMessage, nullptr, "Ok", std::vector<std::string>{});
    alert->show();
    setHidesBackButton(false);
}

void GWHttpCredentialsCreateController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    GWAccountViews::label(root.get(), Rect(20, 10, w - 40, 26), "Secure Your Account", 18, true);
    // Each row pairs a title with the tag that populateViewDataMap() looks up. Rows are 38 apart,
    // at y 44, 82 and 120, which leaves y at 158 and puts the button at 164. A further row would
    // push the button down by itself.
    const std::pair<const char*, int> rows[] = {{"E-mail", kEmailTag}, {"Password", kPasswordTag}, {"Confirm", kConfirmationTag}};
    double y = 44;
    for (const auto& [title, tag] : rows) {
        GWAccountViews::label(root.get(), Rect(20, y, 90, 30), title, 14, true, TextAlignment::Left);
        // The last argument is true for the two password rows and false for the e-mail row, the
        // same as on the login page.
        GWAccountViews::field(root.get(), Rect(110, y, w - 130, 30), tag, "", tag != kEmailTag);
        y += 38;
    }
    GWAccountViews::button(root.get(), Rect(w / 2 - 150, y + 6, 300, 38), "Secure Account", this,
                           [this] { onSubmitForm(nullptr); });
    setView(root);
}

void GWHttpCredentialsCreateController::populateViewDataMap(GWViewDataMap* map) {
    map->addFieldReference("email", kEmailTag);
    map->addFieldReference("password", kPasswordTag);
    // The repeated password goes out as a parameter of its own beside the first one.
    map->addFieldReference("password_confirmation", kConfirmationTag);
}

void GWHttpCredentialsCreateController::addHiddenParameters(GWISerializer* serializer) {
    GWAccountSetupBaseController::addHiddenParameters(serializer);
    gameweaveAccountLoginControllerPutString(serializer, "credential_type", "http_basic");
}

void GWHttpCredentialsCreateController::onFormSubmitted() {
    // The option is recorded before the base class carries on, so whatever runs next already sees
    // that the user has this credential.
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(true);
    GWAccountSetupBaseController::onFormSubmitted();
}

// Only supplies the closing page with its texts; pushing it is left to the caller.
Ref<ViewController> GWHttpCredentialsCreateController::controllerToPushOnCompletion() {
    return messagePage("Your account is secured! You may now login from any device.", "Secure Account", "Account Secured");
}

}  // namespace gw
