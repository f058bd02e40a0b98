#pragma once
// The fixture of the dashboard framework's tests: a virtual clock, a fresh view layer, a host whose
// screen and provider the test sets, and a window showing a page inside a dashboard navigation
// controller (portrait, as the phone's dashboard stands by default).

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "tests/support/TestEnvironment.h"

namespace gw::test {

// A host whose screen kind the test chooses and whose provider records what the pages post.
class TestHost : public GWDashboardHost {
public:
    bool isLargeScreen() const override { return large; }
    bool isInLandscapeMode() const override { return large || landscape; }
    void performAction(const std::string& action, const GWHttpNestedQueryStringWriter& parameters,
                       const std::string& httpMethod, const GWDelegate& success, const GWDelegate& failure,
                       int requestType, const std::string& noticeText, bool requiringAuthentication) override;
    bool isShowingErrorScreen(NavigationController*) const override { return showingErrorScreen; }
    void dismissDashboard() override { ++dismissed; }

    struct Posted {
        std::string action, method, query;
        int requestType;
        bool authenticated;
        GWDelegate success, failure;
    };
    bool large = false, landscape = false;
    bool showingErrorScreen = false;  // what isShowingErrorScreen answers
    int dismissed = 0;                // dismissDashboard calls
    std::vector<Posted> posted;
};

class DashboardTest : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows `page` as the root of a dashboard navigation controller in a visible window.
    void show(const Ref<ViewController>& page);

    TestHost host;
    Ref<Window> window;
    Ref<GWNavigationController> nav;
    ViewDriver driver;
};

}  // namespace gw::test
