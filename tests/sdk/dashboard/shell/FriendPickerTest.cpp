// The friend picker against the loopback server's world: opened from the game it brings the dashboard
// up with itself as the only page, lists the followed players once the (slow) download ends, and hands
// the chosen one to its caller; a cancel, a failed download and being offline each end as they should.

#include <gtest/gtest.h>

#include "platform/http/NetworkReachability.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/shell/GWDefaultLeadingCell.h"
#include "sdk/dashboard/shell/GWFriendPickerController.h"
#include "sdk/dashboard/shell/GWPlainTableHeaderController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWLoadingController.h"
#include "sdk/ui/widgets/GWUserCell.h"
#include "server/gameweave/SocialWorld.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "tests/sdk/dashboard/shell/ShellFixture.h"
#include "tests/support/ScopedTabletScreen.h"

namespace gw::testing {
namespace {

using server::FailureRule;

struct Caller : GWFriendPickerDelegate {
    void pickerFinishedWithSelectedUser(GWUser* user) override { picked.push_back(user->name()); }
    void pickerCancelled() override { ++cancelled; }
    std::vector<std::string> picked;
    int cancelled = 0;
};

class FriendPickerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        server::SocialWorld::seed(server->state());
    }
    GWFriendPickerController* picker() {
        auto* nav =
            dynamic_cast<GWFramedNavigationController*>(GameweaveDashboardLaunch::getActiveNavigationController());
        return nav ? dynamic_cast<GWFriendPickerController*>(nav->viewControllers().front().get()) : nullptr;
    }
    // Opens the picker from the game and waits until its list has come.
    GWFriendPickerController* launchAndLoad() {
        GWFriendPickerController::launchPickerWithDelegate(&caller, "Who do you challenge?");
        loop().advance(0.6);
        GWFriendPickerController* p = picker();
        if (!p) return nullptr;
        auto* nav = dynamic_cast<GWNavigationController*>(p->navigationController());
        EXPECT_TRUE(loop().runUntil([&] { return nav && !nav->loadingController(); }));
        loop().advance(0.6);
        return p;
    }
    Caller caller;
};

TEST_F(FriendPickerTest, AFriendPickedFromTheGameGoesToTheCaller) {
    startAndLogIn();
    server->failures().set("users.xml", FailureRule::of(FailureRule::Kind::Hold).once());
    GWFriendPickerController::launchPickerWithDelegate(&caller, "Who do you challenge?");
    loop().advance(0.6);
    ASSERT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    GWFriendPickerController* p = picker();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->title(), "Select Friend");
    EXPECT_NE(p->rightBarButton(), nullptr);  // the way out
    EXPECT_FALSE(GameweaveSession::areErrorScreensAllowed());
    // The download is slow: the loading overlay covers the page meanwhile.
    auto* nav = dynamic_cast<GWFramedNavigationController*>(p->navigationController());
    ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; }));
    ASSERT_NE(nav->loadingController(), nullptr);
    Ref<GWLoadingView> overlay(nav->loadingController()->loadingView());
    EXPECT_TRUE(overlay->isDescendantOf(nav->view()));
    server->failures().release();
    ASSERT_TRUE(loop().runUntil([&] { return !nav->loadingController(); }));
    loop().advance(0.8);  // the overlay finishes coming in, then slides out
    EXPECT_FALSE(overlay->superview());

    TableView* table = p->tableView();
    ASSERT_GT(table->numberOfRowsInSection(0), 0);
    // The prompt heads the list.
    View* header = table->tableHeaderView();
    ASSERT_NE(header, nullptr);
    bool prompted = false;
    std::function<void(View*)> look = [&](View* v) {
        if (auto* label = dynamic_cast<Label*>(v)) prompted |= label->text() == "Who do you challenge?";
        for (const auto& sub : v->subviews()) look(sub.get());
    };
    look(header);
    EXPECT_TRUE(prompted);
    auto* row = dynamic_cast<GWUserCell*>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    std::string name = row->nameLabel()->text();
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(driver.tapTableRow(table, {0, 0}));
    EXPECT_EQ(caller.picked, std::vector<std::string>{name});
    EXPECT_TRUE(GameweaveSession::areErrorScreensAllowed());
    loop().advance(0.6);
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController(), nullptr);  // the dashboard went with the picker
}

// A delegate that is an object is held by the picker; a leading row loaded in the list shows the
// prompt; the picker hears replies even while off screen.
TEST_F(FriendPickerTest, ThePickerHoldsItsDelegateAndPromptsInALeadingRow) {
    struct Page : Object, GWFriendPickerDelegate {
        void pickerFinishedWithSelectedUser(GWUser*) override {}
    };
    auto page = make<Page>();
    auto picker = make<GWFriendPickerController>();
    picker->setDelegate(page.get());
    EXPECT_EQ(page->retainCount(), 2);
    picker->setDelegate(&caller);  // not an object: nothing to hold
    EXPECT_EQ(page->retainCount(), 1);
    EXPECT_TRUE(picker->canReceiveCallbacksNow());
    picker->setPromptText("Who do you challenge?");
    auto leading = dynamicRefCast<GWDefaultLeadingCell>(GWControllerLoader::loadCell("DefaultLeading", nullptr));
    ASSERT_TRUE(leading && leading->headerLabel());
    picker->onLeadingCellWasLoaded(leading.get(), nullptr);
    EXPECT_EQ(leading->headerLabel()->text(), "Who do you challenge?");
}

TEST_F(FriendPickerTest, CancellingTellsTheCallerAndClosesTheDashboard) {
    startAndLogIn();
    GWFriendPickerController* p = launchAndLoad();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(driver.tap(p->rightBarButton()));
    EXPECT_EQ(caller.cancelled, 1);
    EXPECT_TRUE(caller.picked.empty());
    loop().advance(0.6);
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController(), nullptr);
}

TEST_F(FriendPickerTest, AFailedDownloadSaysSoAndOffersAWayOut) {
    startAndLogIn();
    server->failures().set("users.xml", FailureRule::withStatus(500, "broken"));
    GWFriendPickerController::launchPickerWithDelegate(&caller, "Pick");
    loop().advance(0.6);
    auto* nav = dynamic_cast<GWFramedNavigationController*>(GameweaveDashboardLaunch::getActiveNavigationController());
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(loop().runUntil([&] { return nav->viewControllers().size() == 2; }));
    loop().advance(0.6);
    auto* error = dynamic_cast<GWDeadEndErrorController*>(nav->topViewController());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), "Unable to download your friends list.");
    ASSERT_NE(error->rightBarButton(), nullptr);
    driver.tap(error->rightBarButton());
    EXPECT_EQ(caller.cancelled, 1);
}

// Over an open landscape dashboard (the Message Center's compose button) the picker comes up as a
// modal page: it must stand as the dashboard does, its top edge and its right edge where the
// dashboard's are, and cover the same part of the portrait window.
TEST_F(FriendPickerTest, OverAnOpenDashboardThePickerStandsAsTheDashboardDoes) {
    // As in the game, the window's root controller is the game's, turned to landscape by the window;
    // the dashboard is laid over it.
    struct GameScreen : ViewController {
        bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override { return isLandscape(o); }
    };
    auto game = make<GameScreen>();
    window->addSubview(game->view());
    ASSERT_EQ(game->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    startAndLogIn();
    openDashboard();
    View* dashboard = root()->view();
    GWFriendPickerController::launchPickerWithDelegate(&caller, "Select a friend to message");
    loop().advance(0.6);
    ViewController* modal = root()->modalViewController();
    ASSERT_NE(modal, nullptr);
    auto* nav = dynamic_cast<GWFramedNavigationController*>(modal);
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(dynamic_cast<GWFriendPickerController*>(nav->viewControllers().front().get()), nullptr);
    View* page = nav->view();
    Size size = page->bounds().size;
    EXPECT_GT(size.width, size.height);  // laid out for landscape
    const View* window = page->window();
    ASSERT_NE(window, nullptr);
    auto across = [&](const View* v) {
        Point o = v->convertPointTo({0, 0}, window), x = v->convertPointTo({1, 0}, window);
        return Point{x.x - o.x, x.y - o.y};
    };
    Point pageAcross = across(page), dashboardAcross = across(dashboard);
    EXPECT_NEAR(pageAcross.x, dashboardAcross.x, 1e-6);
    EXPECT_NEAR(pageAcross.y, dashboardAcross.y, 1e-6);
    Rect onScreen = page->convertRectTo(page->bounds(), window);
    Rect dashboardOnScreen = dashboard->convertRectTo(dashboard->bounds(), window);
    EXPECT_NEAR(onScreen.x(), dashboardOnScreen.x(), 0.5);
    EXPECT_NEAR(onScreen.y(), dashboardOnScreen.y(), 0.5);
    EXPECT_NEAR(onScreen.width(), dashboardOnScreen.width(), 0.5);
    EXPECT_NEAR(onScreen.height(), dashboardOnScreen.height(), 0.5);

    // Cancelling takes the picker away and leaves the dashboard open.
    ASSERT_TRUE(driver.tap(nav->viewControllers().front()->rightBarButton()));
    loop().advance(0.6);
    EXPECT_EQ(root()->modalViewController(), nullptr);
    EXPECT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    EXPECT_EQ(caller.cancelled, 1);
}

TEST_F(FriendPickerTest, OfflineNothingOpensAndNobodyIsTold) {
    startAndLogIn();
    NetworkReachability::setSystemFlags(0);
    loop().runUntilIdle();
    ASSERT_FALSE(Gameweave::isOnline());
    GWFriendPickerController::launchPickerWithDelegate(&caller);
    loop().advance(1);
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController(), nullptr);
    EXPECT_TRUE(caller.picked.empty());
    EXPECT_EQ(caller.cancelled, 0);
}

// A tablet: over the open dashboard the picker opens in a popover pointing at the launching page's
// right bar button, which waits while the popover is up; a tap outside or a pick closes it and leaves
// the dashboard open.
class LargeScreenFriendPickerTest : public FriendPickerTest {
protected:
    // Made before the fixture's SetUp: the tablet's screen is in place when the dashboard starts.
    test::ScopedTabletScreen tablet;
    // The picker shown in a popover, or null.
    GWFriendPickerController* popoverPicker() {
        std::function<GWFriendPickerController*(View*)> find = [&](View* v) -> GWFriendPickerController* {
            if (auto* p = dynamic_cast<GWFriendPickerController*>(v->nextResponder())) return p;
            for (const auto& sub : v->subviews())
                if (auto* p = find(sub.get())) return p;
            return nullptr;
        };
        for (View* popup : PopupPresenter::popups())
            if (auto* p = find(popup)) return p;
        return nullptr;
    }
    // Logs in and opens the dashboard, whose top page gets a "Compose" button to launch the picker from.
    Ref<Button> openDashboardWithComposeButton() {
        startAndLogIn();
        openDashboard();
        NavigationController* stack = GameweaveDashboardLaunch::getActiveNavigationController();
        if (!stack) return nullptr;
        auto compose = make<Button>();
        compose->setTitle("Compose");
        stack->topViewController()->setRightBarButton(compose);
        stack->navigationBar()->layoutIfNeeded();
        return compose;
    }
    void tapOutside(const Rect& popover) {
        Point far = popover.contains({10, 10}) ? Point{758, 1014} : Point{10, 10};
        driver.tapAtDisplayPoint(Application::shared().windowToDisplay().apply(far));
    }
};

TEST_F(LargeScreenFriendPickerTest, TheDashboardClosedInCodeTakesThePopoverWithIt) {
    Ref<Button> compose = openDashboardWithComposeButton();
    ASSERT_TRUE(compose);
    GWFriendPickerController::launchPickerWithDelegate(&caller, "Select a friend to message");
    loop().advance(0.6);
    ASSERT_NE(popoverPicker(), nullptr);
    EXPECT_FALSE(GameweaveSession::areErrorScreensAllowed());

    GameweaveDashboardLaunch::dismissRootController();
    loop().advance(1.0);
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController(), nullptr);
    EXPECT_EQ(popoverPicker(), nullptr);
    EXPECT_TRUE(PopupPresenter::popups().empty());
    EXPECT_TRUE(GameweaveSession::areErrorScreensAllowed());
    EXPECT_TRUE(compose->isEnabled());
}

TEST_F(LargeScreenFriendPickerTest, OverAnOpenDashboardThePickerIsAPopoverAtTheLaunchingButton) {
    Ref<Button> compose = openDashboardWithComposeButton();
    ASSERT_TRUE(compose);

    for (bool pick : {false, true}) {
        SCOPED_TRACE(pick);
        GWFriendPickerController::launchPickerWithDelegate(&caller, "Select a friend to message");
        loop().advance(0.6);
        EXPECT_EQ(root()->modalViewController(), nullptr);
        GWFriendPickerController* p = popoverPicker();
        ASSERT_NE(p, nullptr);
        PopoverController* popover = p->owningPopoverController();
        ASSERT_NE(popover, nullptr);
        EXPECT_TRUE(popover->isPopoverVisible());
        EXPECT_EQ(p->rightBarButton(), nullptr);  // closed by a tap outside instead
        EXPECT_FALSE(compose->isEnabled());
        View* frame = popover->popoverView();
        Rect shown = frame->convertRectTo(frame->bounds(), nullptr);
        Rect button = compose->convertRectTo(compose->bounds(), nullptr);
        // Beside the button, on the screen.
        EXPECT_FALSE(shown.contains({button.midX(), button.midY()}));
        EXPECT_GE(shown.minX(), 0);
        EXPECT_GE(shown.minY(), 0);
        EXPECT_LE(shown.maxX(), 768);
        EXPECT_LE(shown.maxY(), 1024);
        ASSERT_TRUE(loop().runUntil([&] { return p->tableView()->numberOfRowsInSection(0) > 0; }));
        loop().advance(0.6);

        if (pick) {
            auto* row = dynamic_cast<GWUserCell*>(p->tableView()->cellForRowAtIndexPath({0, 0}));
            ASSERT_NE(row, nullptr);
            const std::string name = row->nameLabel()->text();
            ASSERT_TRUE(driver.tapTableRow(p->tableView(), {0, 0}));
            EXPECT_EQ(caller.picked, std::vector<std::string>{name});
        } else {
            tapOutside(shown);
            EXPECT_TRUE(caller.picked.empty());
            EXPECT_EQ(caller.cancelled, 0);
        }
        loop().advance(0.6);
        EXPECT_EQ(popoverPicker(), nullptr);
        EXPECT_TRUE(compose->isEnabled());
        EXPECT_TRUE(GameweaveSession::areErrorScreensAllowed());
        EXPECT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    }
}

}  // namespace
}  // namespace gw::testing
