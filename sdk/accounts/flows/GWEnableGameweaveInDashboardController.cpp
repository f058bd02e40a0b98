/*
 * Offers the player Gameweave from within the dashboard. Enabling stores the approval, then opens
 * the account confirmation, whose delegate leads to _switchToOnlineMode, where the tabs are
 * rebuilt. Error screens are off from the tap until that call. The leaderboard path is separate
 * and needs no approval here.
 */
#include "sdk/accounts/flows/GWEnableGameweaveInDashboardController.h"

#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/dashboard/game/GWLeaderboardController.h"
#include "sdk/dashboard/shell/GWRootController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/tabbar/GWTabBarController.h"

namespace gw {

void GWEnableGameweaveInDashboardController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    mAppNameLabel = GWAccountViews::label(root.get(), Rect(20, 40, b.width() - 40, 30), "", 20, true);
    GWAccountViews::label(root.get(), Rect(24, 84, b.width() - 48, 80),
                          "Turn Gameweave on to keep your scores and achievements online and play with your friends.", 14,
                          false);
    // Two buttons of 200 with 20 between them stand around the middle: on a page 468 wide they
    // span 24 to 224 and 244 to 444.
    double buttonY = b.height() - 96;
    mEnableGameweaveButton = GWAccountViews::button(root.get(), Rect(b.width() / 2 - 210, buttonY, 200, 40), "Enable Gameweave",
                                                    this, [this] { clickedEnableGameweave(); });
    mLeaderboardsButton = GWAccountViews::button(root.get(), Rect(b.width() / 2 + 10, buttonY, 200, 40), "Leaderboards", this,
                                                 [this] { clickedLeaderboards(); });
    setView(root);
}

void GWEnableGameweaveInDashboardController::viewDidLoad() {
    GWViewController::viewDidLoad();
    // Set here because the label exists only after loadView.
    mAppNameLabel->setText(GameweaveSession::applicationDisplayName() + " is Weave Enabled!");
}

void GWEnableGameweaveInDashboardController::viewWillAppear(bool animated) {
    Ref<GWGameProfilePageInfo> info = GameweaveUserOptions::localGameProfileInfo();
    // Missing profile info counts as having no leaderboards. The hidden flag also records that the
    // move was made: with centres at 124 and 344 the button goes to 234, and a second pass would
    // push it on to 289.
    if ((!info || !info->hasLeaderboards()) && !mLeaderboardsButton->isHidden()) {
        // Only the enable button: it takes the middle of the two buttons' places (once: the page may
        // appear again).
        Point enable = mEnableGameweaveButton->center();
        Point leaderboards = mLeaderboardsButton->center();
        mEnableGameweaveButton->setCenter(Point{(enable.x + leaderboards.x) / 2, leaderboards.y});
        mLeaderboardsButton->setHidden(true);
    }
    GWViewController::viewWillAppear(animated);
}

void GWEnableGameweaveInDashboardController::clickedEnableGameweave() {
    GameweaveSession::allowErrorScreens(false);
    // The approval is stored before the confirmation opens, so it stands however that flow ends.
    GameweaveUserOptions::setUserApprovedWeave();
    GameweaveLogin::presentConfirmAccountModal(
        GWDelegate(this, &GWEnableGameweaveInDashboardController::_switchToOnlineMode), true);
}

void GWEnableGameweaveInDashboardController::_switchToOnlineMode() {
    GameweaveSession::allowErrorScreens(true);
    auto* root = dynamic_cast<GWRootController*>(GameweaveDashboardLaunch::getRootController());
    // With another root or content controller only the error screens are restored.
    if (auto* tabs = root ? dynamic_cast<GWTabBarController*>(root->contentController()) : nullptr) {
        // This page goes with its tab: keep it alive until the switch is over.
        Ref<ViewController> keep(this);
        // Unloading comes before showing, so the first tab is built anew instead of returning with
        // this page in it.
        tabs->forceUnloadAllTabs();
        tabs->showTabAtIndex(0, true);
    }
}

// Only the loading screen goes; the stored approval and the tabs stay as they are.
void GWEnableGameweaveInDashboardController::_stayInOfflineMode() { hideLoadingScreen(); }

void GWEnableGameweaveInDashboardController::clickedLeaderboards() {
    Ref<ViewController> page = GWControllerLoader::load("Leaderboard", nullptr);
    NavigationController* nav = navigationController();
    // Both are checked before the page is set up, so a tap without either does nothing.
    if (!page || !nav) return;
    Ref<GWGameProfilePageInfo> info = GameweaveUserOptions::localGameProfileInfo();
    // The info is read afresh at the tap and may be null; it is passed on as it is.
    if (auto* leaderboards = dynamic_cast<GWLeaderboardController*>(page.get())) leaderboards->setGameProfileInfo(info);
    nav->pushViewController(page, true);
}

}  // namespace gw
