// The pages the dashboard shows when it cannot go on, against the loopback server: the maintenance
// notice after a 450, the dead-end error after other failures (one at a time) and where it offers
// Close, the page that waits for the network, the loading overlay around a slow request, the message
// page's way back, and the resume tab.

#include <gtest/gtest.h>

#include "platform/http/NetworkReachability.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/shell/GWMustBeOnlineErrorController.h"
#include "sdk/dashboard/shell/GWResumeView.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWLoadingController.h"
#include "sdk/ui/navigation/GWServerMaintenanceNoticeController.h"
#include "tests/sdk/dashboard/shell/ShellFixture.h"

namespace gw::testing {
namespace {

using server::FailureRule;

// Hears how a request through the dashboard's host ended.
struct Reply : Object, GWCallbackable {
    void succeeded(Object*) { ++successes; }
    void failed(Object*) { ++failures; }
    int successes = 0, failures = 0;
};

class CommonPagesTest : public ShellFixture {
protected:
    GWFramedNavigationController* stack() {
        return dynamic_cast<GWFramedNavigationController*>(GameweaveDashboardLaunch::getActiveNavigationController());
    }
    // Asks the server for `path` through the request road and waits for the answer.
    Ref<Reply> ask(const std::string& path, bool wait = true) {
        auto reply = make<Reply>();
        GWDashboardHost::current().performAction(path, GWHttpNestedQueryStringWriter(), "GET",
                                                 GWDelegate(reply, &Reply::succeeded), GWDelegate(reply, &Reply::failed), 0,
                                                 "", true);
        if (wait) {
            EXPECT_TRUE(loop().runUntil([&] { return reply->successes + reply->failures > 0; }));
        }
        return reply;
    }
};

TEST_F(CommonPagesTest, A450ShowsTheServersMaintenanceNoticeOnce) {
    startAndLogIn();
    openDashboard();
    server->failures().set("leaderboards.xml", FailureRule::withStatus(
        450, "<?xml version=\"1.0\"?><server_interruption_notice>Back at noon, brains willing.</server_interruption_notice>"));
    size_t before = stack()->viewControllers().size();
    EXPECT_EQ(ask("leaderboards.xml")->failures, 1);  // the caller hears the failure too
    ask("leaderboards.xml");                           // a second notice while the first waits: dropped
    loop().advance(0.1);
    loop().advance(0.4);
    ASSERT_EQ(stack()->viewControllers().size(), before + 1);
    auto* notice = dynamic_cast<GWServerMaintenanceNoticeController*>(stack()->topViewController());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), "Back at noon, brains willing.");
    EXPECT_EQ(notice->title(), "Maintenance");
    EXPECT_TRUE(notice->hidesBackButton());
    EXPECT_EQ(notice->messageView()->text(), "Back at noon, brains willing.");
    ask("leaderboards.xml");  // shown already: nothing more
    loop().advance(0.5);
    EXPECT_EQ(stack()->viewControllers().size(), before + 1);
}

TEST_F(CommonPagesTest, FailuresGiveTheDeadEndPageOnlyWhileTheDashboardIsUp) {
    startAndLogIn();
    server->failures().set("leaderboards.xml", FailureRule::withStatus(500, "oops"));
    ask("leaderboards.xml");  // the game's screen: nothing to show it on
    loop().advance(0.5);
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController(), nullptr);
    openDashboard();
    // A reply that is no XML at all still gives a clear page, not a crash.
    server->failures().set("leaderboards.xml", FailureRule::withStatus(450, "\x01\x02 not xml <<"));
    ask("leaderboards.xml");
    loop().advance(0.5);
    auto* notice = dynamic_cast<GWServerMaintenanceNoticeController*>(stack()->topViewController());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), "");
    stack()->popViewController(false);
    server->failures().set("leaderboards.xml", FailureRule::withStatus(404, ""));
    ask("leaderboards.xml");
    loop().advance(0.5);
    auto* error = dynamic_cast<GWDeadEndErrorController*>(stack()->topViewController());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), "Please try your request again in a few moments.");
    EXPECT_EQ(error->title(), "Error");
}

// The dead-end page offers Close where its stack has a modal page up, and where it would otherwise
// leave no way out: first or without Back in a stack presented on its own. Elsewhere Back will do.
TEST_F(CommonPagesTest, TheDeadEndPageOffersCloseOnlyWhereBackIsNoWayOut) {
    startAndLogIn();
    openDashboard();
    NavigationController* dashboard = stack();
    ASSERT_NE(dashboard, nullptr);
    auto pushError = [](NavigationController* nav, bool hideBack) {
        Ref<GWDeadEndErrorController> page = GWDeadEndErrorController::deadEndErrorWithMessage("Gone.");
        page->setHidesBackButton(hideBack);
        nav->pushViewController(page, false);
        return page;
    };
    EXPECT_EQ(pushError(dashboard, false)->rightBarButton(), nullptr);

    auto alone = make<GWNavigationController>(make<ViewController>());
    root()->presentModalViewController(alone, false);
    loop().advance(0.6);
    EXPECT_EQ(pushError(alone.get(), false)->rightBarButton(), nullptr);
    alone->presentModalViewController(make<ViewController>(), false);
    EXPECT_NE(pushError(alone.get(), false)->rightBarButton(), nullptr);
    alone->dismissModalViewController(false);
    loop().advance(0.6);
    Ref<GWDeadEndErrorController> trapped = pushError(alone.get(), true);
    ASSERT_NE(trapped->rightBarButton(), nullptr);
    ASSERT_TRUE(driver.tap(trapped->rightBarButton()));
    loop().advance(0.6);
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController(), nullptr);
}

TEST_F(CommonPagesTest, TheMustBeOnlinePageGoesAwayByItselfWhenTheNetworkComesBack) {
    startAndLogIn();
    openDashboard();
    NetworkReachability::setSystemFlags(0);
    loop().runUntilIdle();
    Ref<GWDeadEndErrorController> page =
        GWDeadEndErrorController::mustBeOnlineErrorWithMessage("Connect to the internet to see your friends.");
    ASSERT_NE(dynamic_cast<GWMustBeOnlineErrorController*>(page.get()), nullptr);
    stack()->pushViewController(page, false);
    EXPECT_EQ(page->title(), "You're Offline");
    EXPECT_TRUE(page->hidesBackButton());
    EXPECT_EQ(stack()->topViewController(), page.get());
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    ASSERT_TRUE(loop().runUntil([&] { return stack()->topViewController() != page.get(); }));
    loop().advance(0.5);
    EXPECT_EQ(page->navigationController(), nullptr);

    // Covered by another page, it still hears the network, and its stack pops the page on top; the
    // page it watched for is not kept alive by its watch.
    NetworkReachability::setSystemFlags(0);
    loop().runUntilIdle();
    Ref<GWDeadEndErrorController> covered =
        GWDeadEndErrorController::mustBeOnlineErrorWithMessage("Connect to the internet to see your friends.");
    stack()->pushViewController(covered, false);
    auto above = make<ViewController>();
    stack()->pushViewController(above, false);
    const size_t depth = stack()->viewControllers().size();
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    ASSERT_TRUE(loop().runUntil([&] { return stack()->viewControllers().size() == depth - 1; }));
    loop().advance(0.5);
    EXPECT_EQ(stack()->topViewController(), covered.get());
    EXPECT_EQ(above->navigationController(), nullptr);
    stack()->popViewController(false);
    loop().runUntilIdle();
    EXPECT_EQ(covered->retainCount(), 1);  // ours alone
}

TEST_F(CommonPagesTest, TheLoadingOverlaySlidesInAroundASlowRequestAndOutAfterIt) {
    startAndLogIn();
    openDashboard();
    auto page = make<GWShowMessageAndReturnController>();
    stack()->pushViewController(page, false);
    server->failures().set("leaderboards.xml", FailureRule::of(FailureRule::Kind::Hold).once());
    page->showLoadingScreen();
    Ref<Reply> reply = ask("leaderboards.xml", false);
    GWLoadingController* loading = stack()->loadingController();
    ASSERT_NE(loading, nullptr);
    GWLoadingView* overlay = loading->loadingView();
    ASSERT_NE(overlay, nullptr);
    Ref<GWLoadingView> keep(overlay);
    View* panel = overlay->contentContainer();
    const double bottom = overlay->bounds().height();
    EXPECT_DOUBLE_EQ(panel->layer()->presentation().frame().y(), bottom);  // starts below the edge
    loop().advance(0.125);
    EXPECT_LT(panel->layer()->presentation().frame().y(), bottom);
    EXPECT_NEAR(overlay->backgroundView()->layer()->presentation().opacity, 0.375, 0.2);
    loop().advance(0.2);
    EXPECT_DOUBLE_EQ(panel->layer()->presentation().frame().y(), bottom - panel->frame().height());
    EXPECT_TRUE(overlay->isDescendantOf(stack()->view()));
    // The reply waits on the server; the overlay stays up.
    ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; }));
    loop().advance(2);
    EXPECT_TRUE(overlay->isDescendantOf(stack()->view()));
    server->failures().release();
    ASSERT_TRUE(loop().runUntil([&] { return reply->successes + reply->failures > 0; }));
    page->hideLoadingScreen();
    page->hideLoadingScreen();  // a second hide while it slides out changes nothing
    EXPECT_TRUE(overlay->isUserInteractionEnabled());  // it takes touches until it has slid out
    loop().advance(0.25);
    EXPECT_TRUE(overlay->isDescendantOf(stack()->view()));
    loop().advance(0.3);
    EXPECT_FALSE(overlay->superview());
}

TEST_F(CommonPagesTest, HidingWhileTheOverlayComesInLetsItArriveThenLeaveOnce) {
    auto loading = GWLoadingController::loadingControllerWithText("");
    ASSERT_NE(loading, nullptr);
    auto parent = make<View>(Rect(0, 0, 480, 320));
    parent->addSubview(loading->view());
    GWLoadingView* overlay = loading->loadingView();
    overlay->setFrame(parent->bounds());
    loading->showLoadingScreen(true);
    loop().advance(0.1);
    loading->hide();
    EXPECT_TRUE(overlay->disappearIsQueued());
    loop().advance(0.15);  // the appear ends; the disappear starts
    EXPECT_FALSE(overlay->disappearIsQueued());
    EXPECT_TRUE(overlay->disappearingAnimationInProgress());
    loading->hide();
    loop().advance(0.5);
    EXPECT_FALSE(overlay->superview());
    EXPECT_FALSE(overlay->disappearingAnimationInProgress());
}

TEST_F(CommonPagesTest, ContinueReturnsToThePageItWasGivenElseToTheRoot) {
    startAndLogIn();
    openDashboard();
    auto middle = make<GWShowMessageAndReturnController>();
    auto message = make<GWShowMessageAndReturnController>();
    stack()->pushViewController(middle, false);
    stack()->pushViewController(make<GWShowMessageAndReturnController>(), false);
    stack()->pushViewController(message, false);
    message->setControllerToPopTo(middle);
    ASSERT_TRUE(driver.tap(message->continueButton()));
    loop().advance(0.5);
    EXPECT_EQ(stack()->topViewController(), middle.get());
    EXPECT_EQ(stack()->controllerInfos().size(), 2u);  // the popped pages' entries went with them
    int continued = 0;
    middle->setContinueInvocation([&] { ++continued; });
    middle->clickedContinue();
    EXPECT_EQ(continued, 1);
    middle->setContinueInvocation(nullptr);
    middle->clickedContinue();
    loop().advance(0.5);
    EXPECT_EQ(stack()->viewControllers().size(), 1u);
}

TEST_F(CommonPagesTest, TheResumeTabHangsFromTheTopAndRunsItsActionWhenTapped) {
    struct Case {
        const char* dashboard;
        bool started;    // the SDK runs with the game's landscape dashboard; else the game stands upright
        double imageY;   // 39 (landscape) or 44 (portrait) points of the 50-point image show
    };
    const Case cases[] = {{"portrait", false, 44 - 50}, {"landscape", true, 39 - 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dashboard);
        if (c.started) startAndLogIn();
        else Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
        auto target = make<Object>();
        std::vector<Object*> tappedFor;
        Ref<GWResumeView> tab = GWResumeView::initWithAction([&](Object* t) { tappedFor.push_back(t); }, target.get());
        EXPECT_EQ(tab->frame(), Rect(0, 0, 70, 50));  // the image's size
        EXPECT_EQ(tab->backgroundView()->frame(), Rect(5, c.imageY, 70, 50));
        EXPECT_EQ(tab->autoresizingMask(), 0u);
        window->addSubview(tab);
        ASSERT_NE(driver.tap(tab.get()), nullptr);
        EXPECT_EQ(tappedFor, (std::vector<Object*>{target.get()}));
        tab->removeFromSuperview();
    }
}

}  // namespace
}  // namespace gw::testing
