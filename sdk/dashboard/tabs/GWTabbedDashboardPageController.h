#pragma once
// The page stack of one tab of the tabbed dashboard: a framed navigation stack whose root is the tab's
// page, made by its short name. It keeps the top page's right bar button in front of the bar's other
// views after every push. Main thread only.

#include <string>

#include "sdk/dashboard/shell/GWFramedNavigationController.h"

namespace gw {

class GWTabbedDashboardPageController : public GWFramedNavigationController {
public:
    // A stack whose root is the page the controller loader makes of `name` (null when there is none).
    static Ref<GWTabbedDashboardPageController> pageWithController(const std::string& name);
    // A stack whose root is `controller` (null when it is null).
    static Ref<GWTabbedDashboardPageController> pageWithInstantiatedController(const Ref<ViewController>& controller);

    explicit GWTabbedDashboardPageController(const Ref<ViewController>& root);
    std::string className() const override { return "GWTabbedDashboardPageController"; }

    // The stack's view is made the size of a tab's page area at once, so that its frame and bars are
    // laid out for it from the start.
    void loadView() override;

protected:
    // The base's, then the visible page's right bar button to the front of the bar, so that the bar's
    // own views (title, back button) do not cover it.
    void _orderViewDepths() override;
};

}  // namespace gw
