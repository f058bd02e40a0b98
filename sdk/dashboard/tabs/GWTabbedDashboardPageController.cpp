/*
 * Wraps a tab's page as the root of a framed navigation stack and sizes that stack to the area
 * left by the ticker and the tab bar. Creation by name loads the page and then goes through
 * creation by instance, so one null check there covers both.
 */
#include "sdk/dashboard/tabs/GWTabbedDashboardPageController.h"

#include "sdk/dashboard/tabs/GWTabbedDashboardController.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

Ref<GWTabbedDashboardPageController> GWTabbedDashboardPageController::pageWithController(const std::string& name) {
    return pageWithInstantiatedController(GWControllerLoader::load(name, nullptr));
}

Ref<GWTabbedDashboardPageController> GWTabbedDashboardPageController::pageWithInstantiatedController(
    const Ref<ViewController>& controller) {
    if (!controller) return nullptr;
    return make<GWTabbedDashboardPageController>(controller);
}

GWTabbedDashboardPageController::GWTabbedDashboardPageController(const Ref<ViewController>& root)
    : GWFramedNavigationController(root) {}

void GWTabbedDashboardPageController::loadView() {
    GWFramedNavigationController::loadView();
    Rect b = GWDashboardHost::current().dashboardBounds();
    // A 320 by 480 dashboard leaves 320 by 420 here, after 24 points of ticker and 36 of tab bar.
    view()->setFrame(Rect(0, 0, b.width(),
                          b.height() - GWTabbedDashboardController::kTickerHeight - GWTabbedDashboardController::kTabBarHeight));
}

void GWTabbedDashboardPageController::_orderViewDepths() {
    GWFramedNavigationController::_orderViewDepths();
    ViewController* top = topViewController();
    if (Button* button = top ? top->rightBarButton() : nullptr; button && button->superview())
        button->superview()->bringSubviewToFront(button);
}

}  // namespace gw
