/*
 * Builds one page in two shapes and routes its outcomes: the OK button, a finished bootstrap after
 * a user is picked, and a finished login under another account all meet in continueFlow(). From
 * there either the social networks page takes over the completion delegate, or dismiss() closes
 * the flow and invokes it. mMultiple decides the shape while the view is built; later code tells
 * the shapes apart by whether the select-user widget exists. The completion delegate has to be set
 * before continueFlow() runs, because it is handed on or invoked there.
 */
#include "sdk/accounts/flows/GWExistingAccountController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWLinkSocialNetworksController.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

// The flag has to be set before the view is loaded, because loadView() reads it to choose the
// layout.
Ref<GWExistingAccountController> GWExistingAccountController::multiple() {
    auto page = make<GWExistingAccountController>();
    page->mMultiple = true;
    return page;
}

// Only one shape's widgets are created: the select-user widget and edit button stay null on the
// single-account page, the picture, name and score members on the other. Labels left empty here
// get their text in viewWillAppear().
void GWExistingAccountController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    mAppNameLabel = GWAccountViews::label(root.get(), Rect(20, 12, w - 40, 26), "", 18, true);
    if (mMultiple) {
        GWAccountViews::label(root.get(), Rect(20, 40, w - 40, 20), "Choose the account you play as:", 13, false);
        mSelectUserWidget = make<GWSelectUserWidget>(Rect(20, 64, w - 40, b.height() - 120));
        mSelectUserWidget->delegate = this;
        mSelectUserWidget->awakeFromLayout();
        root->addSubview(mSelectUserWidget);
        mEditButton = GWAccountViews::button(root.get(), Rect(w - 120, b.height() - 48, 100, 36), "Edit", this,
                                             [this] { _edit(); });
    } else {
        mProfileImageView = make<GWImageView>(Rect(w / 2 - 140, 56, 64, 64));
        root->addSubview(mProfileImageView);
        GWAccountViews::label(root.get(), Rect(w / 2 - 64, 52, 200, 20), "Logged in as", 13, false, TextAlignment::Left);
        mUsernameLabel = GWAccountViews::label(root.get(), Rect(w / 2 - 64, 72, 220, 26), "", 18, true, TextAlignment::Left);
        mScoreLabel = GWAccountViews::label(root.get(), Rect(w / 2 - 64, 98, 220, 20), "", 13, false, TextAlignment::Left);
        auto ok = GWAccountViews::button(root.get(), Rect(w / 2 - 150, b.height() - 100, 300, 40), "OK", this, [this] { _ok(); });
        // No member holds this button; viewWillAppear() finds it again through tag 1.
        ok->setTag(1);
    }
    GWAccountViews::button(root.get(), Rect(mMultiple ? 20 : w / 2 - 150, b.height() - 52, mMultiple ? 200 : 300, 36),
                           "This isn't me", this, [this] { _thisIsntMe(); }, true);
    setView(root);
}

void GWExistingAccountController::viewDidLoad() {
    GWViewController::viewDidLoad();
    if (GWDashboardHost::current().isLargeScreen()) view()->setBackgroundColor(Color::clear());
}

// Name, score and picture are read afresh each time the page comes up, so a user changed in the
// meantime shows correctly.
void GWExistingAccountController::viewWillAppear(bool animated) {
    setHidesBackButton(true);
    if (auto* ok = dynamic_cast<Button*>(GWViewHelper::findViewByTag(view(), 1))) {
        if (Picture* background = ok->backgroundImage(StateNormal)) ok->setBackgroundImage(background->stretchable(7, 7));
    }
    mAppNameLabel->setText("Now Playing " + GameweaveSession::applicationDisplayName());
    // A missing widget means the single-account shape, the only one that has the labels and
    // picture used below.
    if (!mSelectUserWidget) {
        mUsernameLabel->setText(GameweaveUserOptions::lastLoggedInUserName());
        Ref<GWUser> local = GameweaveUserOptions::localUser();
        // Without a local user the score reads "0".
        mScoreLabel->setText(std::to_string(local ? local->gamerScore() : 0));
        // The default picture goes in first, so the page has one even when no URL is stored.
        mProfileImageView->useLocalPlayerProfilePictureDefault();
        std::string url = GameweaveUserOptions::lastLoggedInUserProfilePictureUrl();
        if (!url.empty()) mProfileImageView->setImageUrl(url);
    }
    GWViewController::viewWillAppear(animated);
}

void GWExistingAccountController::viewDidAppear(bool animated) {
    // The bar is moved away while this page is up, and viewDidDisappear() brings it back for the
    // page that follows.
    customAnimateNavigationController(navigationController(), false);
    GWViewController::viewDidAppear(animated);
}

void GWExistingAccountController::viewDidDisappear(bool animated) {
    customAnimateNavigationController(navigationController(), true);
    GWViewController::viewDidDisappear(animated);
}

// Only the bar's y changes, between 4 and 4 minus its height. With a height of 44, sliding in runs
// from -40 to 4 and sliding out from 4 to -40. The start frame is set outside the animation block
// so that only the second frame change is animated. A page that has no navigation controller is
// left alone.
void GWExistingAccountController::customAnimateNavigationController(NavigationController* nav, bool animateIn) {
    if (!nav) return;
    NavigationBar* bar = nav->navigationBar();
    Rect f = bar->frame();
    nav->setNavigationBarHidden(!animateIn);
    bar->setFrame(Rect(f.x(), animateIn ? 4 - f.height() : 4, f.width(), f.height()));
    ViewAnimation::begin("introNavigationBar");
    ViewAnimation::setDuration(0.5);
    bar->setFrame(Rect(f.x(), animateIn ? 4 : 4 - f.height(), f.width(), f.height()));
    ViewAnimation::commit();
}

void GWExistingAccountController::_edit() {
    if (!mEditButton) return;
    // The button's title is the only record of the editing state: "Edit" switches editing on and
    // becomes "Done", and "Done" switches it off again.
    bool editing = mEditButton->title(StateNormal) != "Done";
    std::string title = editing ? "Done" : "Edit";
    mEditButton->setTitle(title, StateNormal);
    mEditButton->setTitle(title, StateHighlighted);
    if (mSelectUserWidget) mSelectUserWidget->setEditing(editing);
}

void GWExistingAccountController::_ok() { continueFlow(); }

// A resource that is not a user is ignored. The picked user becomes the local user before the
// bootstrap starts, and both bootstrap delegates take the loading screen down again.
void GWExistingAccountController::selectUserWidgetDidSelectUser(GWSelectUserWidget&, GWResource& resource) {
    auto* user = dynamic_cast<GWUser*>(&resource);
    if (!user) return;
    GameweaveUserOptions::setLocalUser(Ref<GWUser>(user));
    GameweaveLogin::doBootstrap(false, user->userId(), GWDelegate(this, &GWExistingAccountController::continueFlow),
                                GWDelegate(this, &GWExistingAccountController::onBootstrapFailure));
    showLoadingScreen();
}

void GWExistingAccountController::continueFlow() {
    hideLoadingScreen();
    NavigationController* nav = navigationController();
    // Once the next page has the completion delegate, this page must not dismiss the flow too,
    // hence the early return. An incomplete bootstrap, a missing navigation controller or a page
    // of another type falls through to dismiss().
    if (GameweaveLogin::hasBootstrapCompleted() && nav) {
        Ref<ViewController> page = GWControllerLoader::load("LinkSocialNetworks", nullptr);
        if (auto* link = dynamic_cast<GWLinkSocialNetworksController*>(page.get())) {
            link->setCompleteDelegate(mOnCompletionDelegate);
            nav->pushViewController(page, true);
            return;
        }
    }
    dismiss();
}

// A page of another type is still pushed, only without the message; if none was loaded, the player
// stays here.
void GWExistingAccountController::onBootstrapFailure() {
    Ref<ViewController> page = GWControllerLoader::load("DeadEndError", nullptr);
    hideLoadingScreen();
    if (auto* error = dynamic_cast<GWDeadEndErrorController*>(page.get())) error->setMessage(kLoginFailedMessage);
    if (NavigationController* nav = navigationController(); nav && page) nav->pushViewController(page, true);
}

void GWExistingAccountController::_thisIsntMe() {
    Ref<ViewController> page = GWControllerLoader::load("GameweaveAccountLogin", nullptr);
    if (auto* login = dynamic_cast<GWAccountSetupBaseController*>(page.get())) {
        // Cancelling the login pops back to this page, while completing it goes on through the
        // same path as OK.
        login->setCancelDelegate(GWDelegate(this, &GWExistingAccountController::popBackToMe));
        login->setCompletionDelegate(GWDelegate(this, &GWExistingAccountController::continueFlow));
    }
    if (NavigationController* nav = navigationController(); nav && page) nav->pushViewController(page, true);
}

void GWExistingAccountController::popBackToMe() { GWAccountSetupBaseController::popTo(navigationController(), this, true); }

void GWExistingAccountController::dismiss() {
    if (mHasBeenDismissed) return;
    // Dismissing the root controller may drop the last outside reference to this page, so it holds
    // itself until the delegate has been invoked. Later calls stop at mHasBeenDismissed.
    Ref<GWExistingAccountController> keep(this);
    GameweaveSession::allowErrorScreens(true);
    GameweaveLogin::dismissRootControllerOrItsModal();
    mHasBeenDismissed = true;
    mOnCompletionDelegate.invoke();
}

}  // namespace gw
