/*
 * Finds the accounts of this device and picks the next page of the flow. Each appearance starts a
 * lookup when the game server is reachable; its answer leads to a login or to the page for
 * choosing among several accounts, and a finished login leads to the naming or greeting page.
 * Failures end in one method that turns the page into an error message. The completion delegate is
 * handed to whichever page comes next, or invoked here when the player skips.
 */
#include "sdk/accounts/flows/GWDoBootstrapController.h"

#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWExistingAccountController.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWNewAccountController.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

void GWDoBootstrapController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    mTitleLabel = GWAccountViews::label(root.get(), Rect(20, 40, b.width() - 40, 30), "Finding Your Account", 20, true);
    mActivityIndicator = make<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    mActivityIndicator->setCenter(Point{b.width() / 2, b.height() / 2});
    mActivityIndicator->startAnimating();
    root->addSubview(mActivityIndicator);
    mMessageLabel = GWAccountViews::label(root.get(), Rect(24, 84, b.width() - 48, 150), "", 14, false);
    // Hidden until _showMessageAndHideLoading puts a text in it.
    mMessageLabel->setHidden(true);
    GWAccountViews::button(root.get(), Rect(b.width() / 2 - 100, b.height() - 52, 200, 36), "Skip", this,
                           [this] { _skip(); }, true);
    setView(root);
}

void GWDoBootstrapController::viewWillAppear(bool animated) {
    // Failures appear in this page's own message label, so the general error screens are turned
    // off before the lookup starts. _skip turns them on again.
    GameweaveSession::allowErrorScreens(false);
    setHidesBackButton(true);
    GWViewController::viewWillAppear(animated);
}

void GWDoBootstrapController::viewDidAppear(bool animated) {
    GWViewController::viewDidAppear(animated);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, true);
    GWReachability* reachability = GWReachability::Instance();
    // A missing reachability object counts as offline.
    if (reachability && reachability->isGameServerReachable()) {
        GWUserService::findUsersForLocalDeviceOnSuccess(GWDelegate(this, &GWDoBootstrapController::_findUsersSucceeded),
                                               GWDelegate(this, &GWDoBootstrapController::_findUsersFailed));
    } else {
        _showMessageAndHideLoading(kOfflineMessage);
    }
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(false, true);
}

void GWDoBootstrapController::_findUsersSucceeded(Object* result) {
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    GWPaginatedSeries::ObjectList users;
    if (series) {
        for (const Ref<Object>& object : series->objects())
            if (dynamic_cast<GWUser*>(object.get())) users.push_back(object);
    }
    GWDelegate succeeded(this, &GWDoBootstrapController::_bootstrapSucceded);
    GWDelegate failed(this, &GWDoBootstrapController::_bootstrapFailed);
    if (users.empty()) {
        GameweaveLogin::doBootstrap(true, succeeded, failed);
    } else if (users.size() == 1) {
        // The static cast holds because the loop above let in only objects that passed the dynamic
        // cast to GWUser.
        GameweaveLogin::doBootstrap(false, static_cast<GWUser*>(users.front().get())->userId(), succeeded, failed);
    } else {
        Ref<ViewController> page = GWControllerLoader::load("ExistingAccountMultiple", nullptr);
        if (auto* choose = dynamic_cast<GWExistingAccountController*>(page.get())) {
            // Asking for the view makes it load, so that the widget can exist before it is fetched
            // and filled.
            choose->view();
            if (GWSelectUserWidget* widget = choose->selectUserWidget()) {
                widget->hideHeader = true;
                widget->setUserResources(users);
            }
            choose->setCompleteDelegate(mCompleteDelegate);
        }
        // A page of another class is still pushed, only without users and delegate; if loading
        // gave nothing, this page stays.
        if (NavigationController* nav = navigationController(); nav && page) nav->pushViewController(page, true);
    }
}

void GWDoBootstrapController::_findUsersFailed() { _showMessageAndHideLoading(kFailureMessage); }

void GWDoBootstrapController::_bootstrapSucceded() {
    NavigationController* nav = navigationController();
    // A login may finish after this page has left its navigation controller; then there is nowhere
    // to push to.
    if (!nav) return;
    if (GameweaveUserOptions::loggedInUserIsNewUser()) {
        Ref<ViewController> page = GWControllerLoader::load("NewAccount", nullptr);
        if (auto* naming = dynamic_cast<GWNewAccountController*>(page.get())) {
            naming->setHideNavigationBar(true);
            naming->setCloseDashboardOnCompletion(true);
            // From here the naming page is the one to report completion.
            naming->setCompleteDelegate(mCompleteDelegate);
            if (GWDashboardHost::current().isLargeScreen()) naming->hideContentFrame();
        }
        if (page) nav->pushViewController(page, false);
    } else {
        Ref<ViewController> page = GWControllerLoader::load("ExistingAccount", nullptr);
        if (auto* greeting = dynamic_cast<GWExistingAccountController*>(page.get())) greeting->setCompleteDelegate(mCompleteDelegate);
        // Pushed without animation, as is the naming page, whereas the choice among accounts
        // slides in.
        if (page) nav->pushViewController(page, false);
    }
}

void GWDoBootstrapController::_bootstrapFailed() { _showMessageAndHideLoading(kFailureMessage); }

void GWDoBootstrapController::_showMessageAndHideLoading(const std::string& text) {
    // The labels are null until loadView has run, so the view is loaded first if a message comes
    // before it.
    if (!mMessageLabel) view();
    mActivityIndicator->stopAnimating();
    mActivityIndicator->setHidden(true);
    mTitleLabel->setText("Error");
    mMessageLabel->setHidden(false);
    mMessageLabel->setText(text);
}

void GWDoBootstrapController::_skip() {
    // Dismissing may release the last other reference to this page, and the delegate, a member, is
    // used after that.
    Ref<GWDoBootstrapController> keep(this);
    GameweaveSession::allowErrorScreens(true);
    GameweaveLogin::dismissRootControllerOrItsModal();
    // Invoked last, when the flow has already been dismissed.
    mCompleteDelegate.invoke();
}

}  // namespace gw
