/*
 * Ties a page to the stack and context around it. The navigation controller, account flow and page
 * context are looked up afresh at each call, and where one is missing the call does nothing or
 * gives null or false.
 */
#include "sdk/ui/navigation/GWViewController.h"

#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/navigation/GWLoadingController.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

void GWViewController::showLoadingScreen() {
    if (auto* nav = dynamic_cast<GWNavigationController*>(navigationController())) nav->showLoadingIndicator();
}

void GWViewController::hideLoadingScreen() {
    if (auto* nav = dynamic_cast<GWNavigationController*>(navigationController())) nav->hideLoadingIndicator();
}

// This overlay goes straight into the page's own view and is held in mLoadingScreen, apart from
// the one the navigation controller shows and hides.
void GWViewController::showLoadingScreenWithMessage(const std::string& message) {
    Ref<GWLoadingController> loading = GWLoadingController::loadingControllerWithText(message);
    mLoadingScreen = loading;
    if (loading) view()->addSubview(loading->view());
}

void GWViewController::setBadgeValue(const std::string& value) {
    // The stack's tab comes first; the page's own tab item serves only outside a
    // GWNavigationController.
    if (auto* nav = dynamic_cast<GWNavigationController*>(navigationController())) nav->setBadgeValue(value);
    else if (mOwningTabBarItem) mOwningTabBarItem->setBadgeValue(value);
}

bool GWViewController::isCurrentlyInIntroFlow() const {
    GWIntroFlow* intro = GWIntroFlow::activeIntroFlow();
    // The middle test keeps a page outside any stack from matching a flow whose navController is
    // null.
    return intro && navigationController() && intro->navController() == navigationController();
}

GWUser* GWViewController::getPageContextUser() const {
    GWPageContext* c = GWPageContext::of(this);
    return c ? c->currentUser() : nullptr;
}

GWUser* GWViewController::getPageComparisonUser() const {
    GWPageContext* c = GWPageContext::of(this);
    return c ? c->comparisonUser() : nullptr;
}

GWGameProfilePageInfo* GWViewController::getPageContextGame() const {
    GWPageContext* c = GWPageContext::of(this);
    return c ? c->currentGameContext() : nullptr;
}

bool GWViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
    return o == GWDashboardHost::current().dashboardOrientation();
}

void GWViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Only the first scroll view found is sized: content that fits in 400 points gets 410.
    if (ScrollView* scroll = GWViewHelper::findFirstScrollView(view())) {
        Size s = GWViewHelper::sizeThatFitsTight(scroll);
        scroll->setContentSize({s.width, s.height + 10});
    }
}

void GWViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The overlay belongs to the whole stack, so this hides it whichever page asked for it.
    hideLoadingScreen();
}

}  // namespace gw
