/*
 * Lets the player accept or change the name of an account and then moves the flow on. A changed
 * name goes out through the form helper, which comes back by way of onFormSubmitted() or
 * onPresentingErrorDialog(); an unchanged one skips the request. Both routes meet in
 * continueFlow(), which either finishes through dismiss() or pushes the social networks page and
 * hands it the completion delegate. The two hide methods rearrange the page built by loadView()
 * for use without its usual surroundings.
 */
#include "sdk/accounts/flows/GWNewAccountController.h"

#include "platform/ui/ActivityIndicator.h"
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWExistingAccountController.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWLinkSocialNetworksController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

void GWNewAccountController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    // The controls go into a clear view of their own, not straight onto the background, so that
    // hideIntroFlowViews() can later make that view the whole page.
    mContentView = make<View>(b);
    mContentView->setBackgroundColor(Color::clear());
    mContentView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->addSubview(mContentView);
    View* content = mContentView.get();
    mWeaveLogoLargeView = GWAccountViews::label(content, Rect(20, 6, w - 40, 24), "Gameweave", 14, true);
    mAppNameLabel = GWAccountViews::label(content, Rect(20, 30, w - 40, 24), "", 18, true);
    mProfileImageView = make<GWImageView>(Rect(20, 70, 56, 56));
    content->addSubview(mProfileImageView);
    GWAccountViews::label(content, Rect(90, 62, w - 110, 20), "Choose your Gameweave name:", 13, false, TextAlignment::Left);
    mNameEntryField = GWAccountViews::field(content, Rect(90, 86, w - 110, 32), kNameFieldTag, "", false);
    mAcceptNameButton = GWAccountViews::button(content, Rect(w / 2 - 150, 134, 300, 40), "OK", this,
                                               [this] { submitName(); });
    // hideIntroFlowViews() finds this button by tag 102 and the existing-account button by 103, so
    // the numbers must match there.
    mAcceptNameButton->setTag(102);
    mUseDefaultNameButton = GWAccountViews::button(content, Rect(w / 2 - 150, 180, 300, 34), "", this,
                                                   [this] { _useDefaultName(); });
    // Stays hidden until the player starts editing, when textFieldDidBeginEditing() offers it as
    // the way back to the old name.
    mUseDefaultNameButton->setHidden(true);
    mAlreadyHaveAccountButton = GWAccountViews::button(content, Rect(w / 2 - 150, b.height() - 42, 300, 34),
                                                       "I already have an account", this,
                                                       [this] { _alreadyCreatedAccount(); }, true);
    mAlreadyHaveAccountButton->setTag(103);
    setView(root);
}

void GWNewAccountController::populateViewDataMap(GWViewDataMap* map) { map->addFieldReference("name", kNameFieldTag); }

void GWNewAccountController::addHiddenParameters(GWISerializer* serializer) {
    std::string me = "me";
    serializer->io("id", me);
}

void GWNewAccountController::viewWillAppear(bool animated) {
    setTitle("Creating New Account");
    // The stretchable picture keeps 7 points at its edges unscaled, so the corners are not
    // distorted at the button's width.
    if (Picture* background = mAcceptNameButton->backgroundImage(StateNormal))
        mAcceptNameButton->setBackgroundImage(background->stretchable(7, 7));
    mAppNameLabel->setText("Now Playing " + GameweaveSession::applicationDisplayName());
    mProfileImageView->useLocalPlayerProfilePictureDefault();
    hideNameLoadingView();
    // The current name serves as the text, the placeholder and the button's title. The placeholder
    // matters beyond display: submitName() falls back on it when the field is empty. Text typed
    // earlier is replaced whenever the page appears again.
    std::string name = GameweaveUserOptions::lastLoggedInUserName();
    mUseDefaultNameButton->setTitle("Use " + name);
    mNameEntryField->setText(name);
    mNameEntryField->setPlaceholder(name);
    setHidesBackButton(true);
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(false);
    // Allows dismiss() to work again after the page has come back on screen.
    mHasBeenDismissed = false;
    GWFormControllerHelper::viewWillAppear(animated);
}

void GWNewAccountController::viewDidAppear(bool animated) {
    if (mHideNavigationBar) GWExistingAccountController::customAnimateNavigationController(navigationController(), false);
    GWFormControllerHelper::viewDidAppear(animated);
}

void GWNewAccountController::viewWillDisappear(bool animated) {
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(false);
    GWFormControllerHelper::viewWillDisappear(animated);
}

void GWNewAccountController::viewDidDisappear(bool animated) {
    if (mHideNavigationBar) GWExistingAccountController::customAnimateNavigationController(navigationController(), true);
    GWFormControllerHelper::viewDidDisappear(animated);
}

bool GWNewAccountController::handlesKeyboardNotifications() {
    const GWDashboardHost& host = GWDashboardHost::current();
    // Only a large screen in portrait leaves the keyboard notifications alone.
    return !host.isLargeScreen() || isLandscape(host.dashboardOrientation());
}

void GWNewAccountController::textFieldDidBeginEditing(TextField& field) {
    GWFormControllerHelper::textFieldDidBeginEditing(field);
    mAcceptNameButton->setTitle("Submit");
    mUseDefaultNameButton->setHidden(false);
}

bool GWNewAccountController::textFieldShouldReturn(TextField&) {
    // The return key takes the same path as the button, including its guard against a second
    // submission.
    submitName();
    return true;
}

void GWNewAccountController::submitName() {
    // Drops a repeated tap or return key while a request is still running.
    if (isSubmitting()) return;
    // An emptied field counts as keeping the name. If the last name was "Ann" and the field is
    // blank, the text becomes "Ann", matches the stored name below and the flow continues without
    // a request.
    if (mNameEntryField->text().empty()) mNameEntryField->setText(mNameEntryField->placeholder());
    // The submitted name is kept apart from the field, so onFormSubmitted() records exactly what
    // was sent.
    mDesiredName = mNameEntryField->text();
    hideNameLoadingView();
    if (mDesiredName == GameweaveUserOptions::lastLoggedInUserName()) {
        continueFlow();
        return;
    }
    // Both buttons are blocked so that the player cannot leave for the login page or send again;
    // onPresentingErrorDialog() enables them after a failure.
    mAcceptNameButton->setEnabled(false);
    mAlreadyHaveAccountButton->setEnabled(false);
    showNameLoadingView("Submitting name...");
    onSubmitForm(mAcceptNameButton.get());
}

void GWNewAccountController::onFormSubmitted() {
    // Continuing may dismiss the page and release it before this method returns.
    Ref<GWNewAccountController> keep(this);
    hideNameLoadingView();
    // The local name is updated before the flow goes on, so that whatever follows reads the new
    // one.
    GameweaveUserOptions::loggedInUserChangedNameTo(mDesiredName);
    mNameEntryField->setText(mDesiredName);
    mDesiredName.clear();
    continueFlow();
}

// Undoes what submitName() did to the controls but leaves the typed name in the field, ready to be
// corrected and sent again.
void GWNewAccountController::onPresentingErrorDialog() {
    hideNameLoadingView();
    mAcceptNameButton->setEnabled(true);
    mAlreadyHaveAccountButton->setEnabled(true);
}

void GWNewAccountController::showNameLoadingView(const std::string& text) {
    // Removing the previous cover first means there is at most one over the field.
    hideNameLoadingView();
    Rect f = mNameEntryField->frame();
    auto loading = make<View>(f);
    loading->setBackgroundColor(Color::rgb(0, 0, 0, 0.5));
    loading->setOpaque(false);
    auto spinner = make<ActivityIndicator>(ActivityIndicatorStyle::White);
    spinner->startAnimating();
    auto label = make<Label>(Rect(0, 0, f.width() - 40, f.height()));
    label->setText(text);
    label->setTextColor(Color::white(1));
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::system(14));
    double textWidth = label->sizeThatFits(Size{f.width(), f.height()}).width;
    double spinnerWidth = spinner->frame().width();
    // Centres the spinner and the text as one group with a gap of 4. With a field 370 wide, a
    // spinner of 20 and text of 126, the group is 150 wide and starts at 110; the spinner's centre
    // is at 120 and the text begins at 134.
    double left = (f.width() - (spinnerWidth + 4 + textWidth)) / 2;
    spinner->setCenter(Point{left + spinnerWidth / 2, f.height() / 2});
    label->setFrame(Rect(left + spinnerWidth + 4, 0, textWidth, f.height()));
    loading->addSubview(spinner);
    loading->addSubview(label);
    // The cover uses the field's frame, which is in the coordinates of the field's parent, so it
    // has to be added to that same parent.
    if (View* parent = mNameEntryField->superview()) parent->addSubview(loading);
    mLoadingView = loading;
}

void GWNewAccountController::hideNameLoadingView() {
    if (mLoadingView) mLoadingView->removeFromSuperview();
    mLoadingView.reset();
}

// Whatever was typed is ignored: no request is sent and the stored name stays.
void GWNewAccountController::_useDefaultName() { continueFlow(); }

void GWNewAccountController::continueFlow() {
    // When the dashboard is to stay open, finishing only means reporting completion; the social
    // networks page is not shown.
    if (!mCloseDashboardOnCompletion) {
        dismiss();
        return;
    }
    NavigationController* nav = navigationController();
    // Before the bootstrap has completed, or outside a navigation controller, the call has no
    // effect.
    if (!GameweaveLogin::hasBootstrapCompleted() || !nav) return;
    Ref<ViewController> page = GWControllerLoader::load("LinkSocialNetworks", nullptr);
    if (auto* link = dynamic_cast<GWLinkSocialNetworksController*>(page.get())) {
        // The next page takes over the delegate and invokes it when the player continues, so
        // dismiss() is not called on this path.
        link->setCompleteDelegate(mOnCompletionDelegate);
        nav->pushViewController(page, true);
    }
}

void GWNewAccountController::dismiss() {
    // Completion is reported once for each appearance; later calls stop here until
    // viewWillAppear() clears the flag.
    if (mHasBeenDismissed) return;
    // Closing the dashboard may release this page, yet the flag and the delegate are still used
    // afterwards.
    Ref<GWNewAccountController> keep(this);
    GameweaveSession::allowErrorScreens(true);
    if (mCloseDashboardOnCompletion) GameweaveLogin::dismissRootControllerOrItsModal();
    mHasBeenDismissed = true;
    mOnCompletionDelegate.invoke();
}

void GWNewAccountController::cancelled() { mOnCancelDelegate.invoke(); }

void GWNewAccountController::popBackToMe() { GWAccountSetupBaseController::popTo(navigationController(), this, true); }

void GWNewAccountController::_alreadyCreatedAccount() {
    Ref<ViewController> page = GWControllerLoader::load("GameweaveAccountLogin", nullptr);
    if (auto* login = dynamic_cast<GWAccountSetupBaseController*>(page.get())) {
        // Cancelling the login returns to this page, while completing it finishes this page's flow
        // as well. The delegates are set before the push so that they are in place when the login
        // page appears.
        login->setCancelDelegate(GWDelegate(this, &GWNewAccountController::popBackToMe));
        login->setCompletionDelegate(GWDelegate(this, &GWNewAccountController::dismiss));
    }
    if (NavigationController* nav = navigationController(); nav && page) nav->pushViewController(page, true);
}

void GWNewAccountController::hideContentFrame() {
    // Forces loadView() to run, since mContentView does not exist before that.
    view();
    if (View* frame = GWViewHelper::findViewByTag(view(), 101)) frame->setHidden(true);
    for (const Ref<View>& sub : mContentView->subviews()) {
        if (sub == mWeaveLogoLargeView) continue;
        Rect f = sub->frame();
        // The shift starts from the current frame, so each further call moves the views up another
        // 5 points.
        sub->setFrame(Rect(f.x(), f.y() - 5, f.width(), f.height()));
    }
}

void GWNewAccountController::hideIntroFlowViews() {
    view();
    if (View* frame = GWViewHelper::findViewByTag(view(), 101)) frame->setHidden(true);
    // The name field, at 86 from the top, moves to 44 inside an intro container and to 54
    // elsewhere. As the shift is relative, a second call would add to it.
    double up = GWIntroNavigationController::activeIntroNavigationController() ? 42 : 32;
    for (const Ref<View>& sub : mContentView->subviews()) {
        Rect f = sub->frame();
        sub->setFrame(Rect(f.x(), f.y() - up, f.width(), f.height()));
    }
    // The OK button was shifted with the rest, but its height on the page is now set afresh: its
    // lower edge meets that of its parent, and its horizontal place is kept.
    if (View* bottom = GWViewHelper::findViewByTag(view(), 102); bottom && bottom->superview()) {
        Rect f = bottom->frame();
        bottom->setFrame(Rect(f.x(), bottom->superview()->bounds().height() - f.height(), f.width(), f.height()));
    }
    for (int tag : {103, 104})
        if (View* v = GWViewHelper::findViewByTag(view(), tag)) v->setHidden(true);
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(true);
    // From here on view() is the content alone, without the background it was built on.
    setView(mContentView);
}

}  // namespace gw
