// Opening the dashboard from the game and closing it again: the slides on the virtual clock, the
// game's delegate hearing each step, pages queued while a dashboard goes, and the launch decisions.

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/dashboard/shell/GWDashboardHomeController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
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
    EXPECT_FALSE(GameweaveSession::dashboardVisible());
    loop().advance(0.3);
    EXPECT_DOUBLE_EQ(shownY(root()), rest);
    EXPECT_TRUE(GameweaveSession::dashboardVisible());
    EXPECT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    EXPECT_EQ(events.events, (std::vector<std::string>{"will appear", "did appear"}));
    // Without a tabbed dashboard in this build the home page stands in, in a framed stack.
    auto* nav = dynamic_cast<GWFramedNavigationController*>(root()->contentController());
    ASSERT_NE(nav, nullptr);
    EXPECT_NE(dynamic_cast<GWDashboardHomeController*>(nav->topViewController()), nullptr);
    EXPECT_EQ(GameweaveDashboardLaunch::getActiveNavigationController(), nav);

    Gameweave::dismissDashboard();
    EXPECT_FALSE(GameweaveDashboardLaunch::isShowingFullScreen());
    loop().advance(0.25);
    EXPECT_LT(shownY(root()), rest);  // leaving by the top
    EXPECT_GT(shownY(root()), rest - 320);
    loop().advance(0.3);
    EXPECT_EQ(root(), nullptr);
    EXPECT_EQ(rootView->superview(), nullptr);
    EXPECT_FALSE(GameweaveSession::dashboardVisible());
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
    GameweaveDashboardLaunch::presentRootControllerWithModal(page);
    GameweaveDashboardLaunch::presentRootControllerWithModal(newer);  // replaces the first
    EXPECT_EQ(GameweaveDashboardLaunch::getQueuedRootModal(), newer.get());
    loop().advance(0.35);
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->contentController(), newer.get());
    loop().advance(0.6);
    EXPECT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
}

TEST_F(LaunchTest, APageWaitingWhenTheSdkStopsGoesWithIt) {
    startAndLogIn();
    openDashboard();
    Gameweave::dismissDashboard();
    loop().advance(0.2);
    GameweaveDashboardLaunch::presentRootControllerWithModal(make<GWDashboardHomeController>());
    Gameweave::shutdown();
    EXPECT_EQ(root(), nullptr);
    EXPECT_TRUE(window->subviews().empty());
    // The next session's first dashboard goes without bringing up the last session's page.
    startAndLogIn();
    openDashboard();
    Gameweave::dismissDashboard();
    loop().advance(0.6);
    EXPECT_EQ(root(), nullptr);
    EXPECT_EQ(GameweaveDashboardLaunch::getQueuedRootModal(), nullptr);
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
    EXPECT_FALSE(GameweaveSession::dashboardVisible());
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

// A tablet: the dashboard is a 640 × 480 panel that turns with the device while it is open.
class LargeScreenLaunchTest : public LaunchTest {
protected:
    void SetUp() override {
        Application::setScreenSize(Size{768, 1024});
        LaunchTest::SetUp();
    }
    void TearDown() override {
        LaunchTest::TearDown();
        Application::setScreenSize(Application::kPhoneScreen);
    }
};

TEST_F(LargeScreenLaunchTest, TheOpenDashboardTurnsAQuarterIn04sAndAHalfIn08s) {
    startAndLogIn();
    openDashboard();
    std::vector<std::pair<int64_t, int64_t>> heard;  // (new, old)
    NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        GWNSNotificationDashboardOrientationChanged, nullptr, [&](const Notification& n) {
            heard.emplace_back(n.userInfo[GWNSNotificationInfoNewOrientation].asInt(),
                               n.userInfo[GWNSNotificationInfoOldOrientation].asInt());
            // Whoever hears of the turn reads the new orientation already.
            EXPECT_EQ(GameweaveSession::getDashboardOrientation(), heard.back().first);
        });
    Ref<View> rootView(root()->view());
    auto shown = [&] { return rootView->layer()->presentation().transform; };

    struct Turn {
        int to;
        double seconds;
    };
    // From the game's landscape (3): the other landscape, portrait, upside down, landscape again.
    const Turn turns[] = {{4, 0.8}, {1, 0.4}, {2, 0.8}, {3, 0.4}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.to);
        const int from = GameweaveSession::getDashboardOrientation();
        const AffineTransform before = shown();
        heard.clear();
        Gameweave::setDashboardOrientation(t.to);
        EXPECT_EQ(GameweaveSession::getDashboardOrientation(), t.to);
        EXPECT_EQ(heard, (std::vector<std::pair<int64_t, int64_t>>{{t.to, from}}));
        const AffineTransform after = rootView->transform();
        EXPECT_NE(after, before);
        loop().advance(t.seconds / 2);
        EXPECT_NE(shown(), before);
        EXPECT_NE(shown(), after);
        loop().advance(t.seconds / 2 - 0.03);
        EXPECT_NE(shown(), after);  // still turning just before its time
        loop().advance(0.06);
        EXPECT_EQ(shown(), after);
        // The turned dashboard stands upright about the screen's centre.
        EXPECT_EQ(rootView->center(), (Point{384, 512}));
    }
    // The same orientation again changes nothing.
    heard.clear();
    Gameweave::setDashboardOrientation(3);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(rootView->layer()->animationKeys().empty());
    NotificationCenter::defaultCenter().remove(token);
}

// On a large screen the root controller hears the keyboard's will-show and will-hide notifications
// (the keyboard's did- notifications tell it nothing).
TEST_F(LargeScreenLaunchTest, TheKeyboardIsHeardBeforeItComes) {
    startAndLogIn();
    openDashboard();
    auto& center = NotificationCenter::defaultCenter();
    center.post(Keyboard::kDidShowNotification, nullptr, Keyboard::userInfo());
    EXPECT_FALSE(root()->keyboardShowing());
    center.post(Keyboard::kWillShowNotification, nullptr, Keyboard::userInfo());
    EXPECT_TRUE(root()->keyboardShowing());
    center.post(Keyboard::kWillHideNotification, nullptr, Keyboard::userInfo());
    EXPECT_FALSE(root()->keyboardShowing());
}

// A page presented inside the large screen's dashboard stays stored once dismissed, hidden; it no
// longer counts as the dashboard's modal page, so the next close closes the dashboard itself.
TEST_F(LargeScreenLaunchTest, APageDismissedInsideTheDashboardIsNoLongerItsModalPage) {
    startAndLogIn();
    openDashboard();
    auto page = make<ViewController>();
    root()->presentModalViewController(page, true);
    loop().advance(0.6);
    EXPECT_EQ(root()->modalViewController(), page.get());
    root()->dismissModalViewControllerAnimated(true);
    loop().advance(0.6);
    EXPECT_EQ(root()->nonFullscreenModalController(), page.get());
    EXPECT_EQ(root()->modalViewController(), nullptr);
    GameweaveLogin::dismissRootControllerOrItsModal();
    loop().advance(0.6);
    EXPECT_EQ(root(), nullptr);
}

TEST_F(LaunchTest, APhonesOpenDashboardKeepsItsOrientation) {
    startAndLogIn();
    openDashboard();
    const AffineTransform before = root()->view()->transform();
    Gameweave::setDashboardOrientation(1);
    EXPECT_EQ(GameweaveSession::getDashboardOrientation(), 3);
    EXPECT_EQ(root()->view()->transform(), before);
    Gameweave::dismissDashboard();
    loop().advance(1);
    // Closed: taken as given for the next opening, and nobody is told.
    int heard = 0;
    NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        GWNSNotificationDashboardOrientationChanged, nullptr, [&](const Notification&) { ++heard; });
    Gameweave::setDashboardOrientation(1);
    EXPECT_EQ(GameweaveSession::getDashboardOrientation(), 1);
    Gameweave::setDashboardOrientation(7);
    EXPECT_EQ(GameweaveSession::getDashboardOrientation(), 7);
    EXPECT_EQ(heard, 0);
    NotificationCenter::defaultCenter().remove(token);
    Gameweave::setDashboardOrientation(3);
}

}  // namespace
}  // namespace gw::testing
