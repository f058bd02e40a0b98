// Opening the dashboard from the game and closing it again: the slides on the virtual clock, the
// game's delegate hearing each step, pages queued while a dashboard goes, and the launch decisions.

#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/dashboard/shell/GWDashboardHomeController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "tests/sdk/dashboard/shell/ShellFixture.h"

namespace gw::testing {
namespace {

class LaunchTest : public ShellFixture {};

// Where the container is shown, in the root view's space, at the loop's current time.
double shownY(GWRootController* r) { return r->containerView()->layer()->presentation().position.y; }

TEST_F(LaunchTest, TheDashboardSlidesInFromTheTopAndOutAgain) {
    startAndLogIn();
    events.events.clear();
    Gameweave::launchDashboard();
    ASSERT_NE(root(), nullptr);
    Ref<View> rootView(root()->view());  // kept: the root and its views go when it leaves
    EXPECT_EQ(rootView->superview(), static_cast<View*>(window.get()));
    // The landscape dashboard: 480 × 320, turned a quarter about the screen's centre.
    EXPECT_EQ(rootView->bounds().size, (Size{480, 320}));
    const double rest = root()->containerView()->center().y;
    EXPECT_DOUBLE_EQ(shownY(root()), rest - 320);  // above the top edge
    EXPECT_DOUBLE_EQ(root()->bgOverlay()->layer()->presentation().opacity, 0);
    loop().advance(0.25);
    EXPECT_GT(shownY(root()), rest - 320);
    EXPECT_LT(shownY(root()), rest);
    EXPECT_NEAR(root()->bgOverlay()->layer()->presentation().opacity, 0.5, 0.15);
    EXPECT_FALSE(Gameweave::dashboardVisible());
    loop().advance(0.3);
    EXPECT_DOUBLE_EQ(shownY(root()), rest);
    EXPECT_TRUE(Gameweave::dashboardVisible());
    EXPECT_TRUE(Gameweave::isShowingFullScreen());
    EXPECT_EQ(events.events, (std::vector<std::string>{"will appear", "did appear"}));
    // Without a tabbed dashboard in this build the home page stands in, in a framed stack.
    auto* nav = dynamic_cast<GWFramedNavigationController*>(root()->contentController());
    ASSERT_NE(nav, nullptr);
    EXPECT_NE(dynamic_cast<GWDashboardHomeController*>(nav->topViewController()), nullptr);
    EXPECT_EQ(Gameweave::getActiveNavigationController(), nav);

    Gameweave::dismissDashboard();
    EXPECT_FALSE(Gameweave::isShowingFullScreen());
    loop().advance(0.25);
    EXPECT_LT(shownY(root()), rest);  // leaving by the top
    EXPECT_GT(shownY(root()), rest - 320);
    loop().advance(0.3);
    EXPECT_EQ(root(), nullptr);
    EXPECT_EQ(rootView->superview(), nullptr);
    EXPECT_FALSE(Gameweave::dashboardVisible());
    EXPECT_EQ(events.events, (std::vector<std::string>{"will appear", "did appear", "will disappear", "did disappear"}));
    // Nothing is left over the game.
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(LaunchTest, APageShownWhileTheDashboardGoesComesUpAfterIt) {
    startAndLogIn();
    openDashboard();
    Gameweave::dismissDashboard();
    loop().advance(0.2);
    auto page = make<GWDashboardHomeController>();
    auto newer = make<GWDashboardHomeController>();
    Gameweave::presentRootControllerWithModal(page);
    Gameweave::presentRootControllerWithModal(newer);  // replaces the first
    EXPECT_EQ(GWDashboardPresentation::shared().queuedRootModal(), newer.get());
    loop().advance(0.35);
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->contentController(), newer.get());
    loop().advance(0.6);
    EXPECT_TRUE(Gameweave::isShowingFullScreen());
}

TEST_F(LaunchTest, ClosingWhileItStillComesInTurnsItBack) {
    startAndLogIn();
    events.events.clear();
    Gameweave::launchDashboard();
    loop().advance(0.2);
    Gameweave::dismissDashboard();
    loop().advance(0.6);
    // The slide in was cut short and never finished: the game hears no did-appear.
    EXPECT_EQ(root(), nullptr);
    EXPECT_EQ(events.events, (std::vector<std::string>{"will appear", "will disappear", "did disappear"}));
    EXPECT_FALSE(Gameweave::dashboardVisible());
    openDashboard();  // and it opens again as usual
}

TEST_F(LaunchTest, ClosingWithNothingShownDoesNothing) {
    startAndLogIn();
    events.events.clear();
    Gameweave::dismissDashboard();
    auto idle = make<GWRootController>();
    idle->hideController();  // no content: no slide, no callback
    bool told = false;
    idle->setTransitionDidStop([&](bool) { told = true; });
    loop().advance(1);
    EXPECT_FALSE(told);
    EXPECT_TRUE(events.events.empty());
}

TEST_F(LaunchTest, APlayerWhoNeverConnectedIsToldSoWhileOffline) {
    // Nobody ever logged in and the server is out of reach: the alert, no dashboard.
    NetworkReachability::setSystemFlags(0);
    server->stop();  // out of reach for real: a login must not come back however fast the loopback is
    Gameweave::initializeWithProductKey(kProductKey, kProductSecret, "Brainloaf", {}, nullptr);
    loop().advance(1);
    Gameweave::launchDashboard();
    EXPECT_EQ(root(), nullptr);
    std::vector<View*> popups = PopupPresenter::popups();
    ASSERT_EQ(popups.size(), 1u);
    auto* alert = dynamic_cast<AlertView*>(popups.front());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "No Gameweave Account");
}

}  // namespace
}  // namespace gw::testing
