// The intro container's frame and its loading view, by screen kind, the message page that takes the
// whole frame while it is shown, and the intro background.

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/widgets/GWContentFrameView.h"
#include "sdk/ui/widgets/GWIntroPatternedGradientView.h"
#include "tests/support/TestEnvironment.h"

namespace gw::testing {
namespace {

// Runs a real intro container against a fake dashboard host, so a test picks its screen by setting
// two flags. The fixture installs the host before the test body and removes it afterwards, and its
// helper wraps a fresh navigation controller in each container. Tests set the flags before they
// build the container, because its first layout already depends on them. The expected frame is the
// host's bounds less a bottom padding, which falls to 0 while the full-screen flag is set.
class ScreenHost : public GWDashboardHost {
public:
    bool isLargeScreen() const override { return large; }
    // A large screen counts as landscape whatever the second flag says, which is why the large
    // cases below can leave it false.
    bool isInLandscapeMode() const override { return large || landscape; }
    Rect dashboardBounds() const override { return large ? Rect(0, 0, 1024, 768) : landscape ? Rect(0, 0, 480, 320) : Rect(0, 0, 320, 480); }
    bool large = false, landscape = false;
};

class IntroContainerTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        GWDashboardHost::install(&host);
    }
    void TearDown() override {
        // The host is a member of the fixture, so it is uninstalled here, before it is destroyed
        // and the installed pointer would dangle.
        GWDashboardHost::install(nullptr);
        PlatformTest::TearDown();
    }
    Ref<GWIntroNavigationController> container() {
        return make<GWIntroNavigationController>(make<GWNavigationController>(make<ViewController>()));
    }
    ScreenHost host;
};

TEST_F(IntroContainerTest, BottomPaddingByScreenAndFullScreenFrame) {
    struct Case {
        bool large, landscape, fullscreen;
        double padding;
    };
    // For example, a small landscape screen of 480 by 320 with padding 40 gives a frame of 480 by
    // 280; with the full-screen flag it gets all 320.
    for (Case c : {Case{false, false, false, 50}, Case{false, true, false, 40}, Case{true, false, false, 55},
                   Case{true, false, true, 0}, Case{false, true, true, 0}}) {
        host.large = c.large;
        host.landscape = c.landscape;
        Ref<GWIntroNavigationController> intro = container();
        intro->setFullscreenFrame(c.fullscreen, false);
        EXPECT_EQ(intro->bottomPadding(), c.padding) << c.large << c.landscape << c.fullscreen;
        Rect bounds = host.dashboardBounds();
        EXPECT_EQ(intro->contentFrameView()->frame(), Rect(0, 0, bounds.width(), bounds.height() - c.padding));
    }
}

// On a small screen the frame covers the whole container when it appears; the next change of the
// full-screen flag lays it out again.
TEST_F(IntroContainerTest, OnASmallScreenTheFrameCoversTheContainerWhenItAppears) {
    host.landscape = true;
    Ref<GWIntroNavigationController> intro = container();
    EXPECT_EQ(intro->contentFrameView()->frame().height(), 320 - 40);
    intro->viewWillAppear(false);
    EXPECT_EQ(intro->contentFrameView()->frame(), intro->view()->bounds());
    intro->setFullscreenFrame(false, false);
    EXPECT_EQ(intro->contentFrameView()->frame().height(), 320 - 40);
}

TEST_F(IntroContainerTest, TheNewestContainerIsActiveUntilItGoes) {
    Ref<GWIntroNavigationController> first = container();
    EXPECT_EQ(GWIntroNavigationController::activeIntroNavigationController(), first.get());
    Ref<GWIntroNavigationController> second = container();
    EXPECT_EQ(GWIntroNavigationController::activeIntroNavigationController(), second.get());
    // The first container is still held here, yet it does not become active again: the answer is
    // null, not the previous container.
    second.reset();
    EXPECT_EQ(GWIntroNavigationController::activeIntroNavigationController(), nullptr);
}

TEST_F(IntroContainerTest, AMessagePageTakesTheWholeFrameWhileItIsShown) {
    host.landscape = true;
    auto flow = make<GWNavigationController>(make<ViewController>());
    // The flow is kept in a variable, not made by the helper, because the test pushes onto the
    // same controller that the container wraps.
    auto intro = make<GWIntroNavigationController>(flow);
    auto window = make<Window>();
    window->addSubview(intro->view());  // pages hear that they appear only on screen
    auto message = make<GWShowMessageAndReturnController>();
    flow->pushViewController(message, false);
    EXPECT_TRUE(intro->fullscreenFrame());
    EXPECT_EQ(intro->contentFrameView()->frame(), Rect(0, 0, 480, 320));
    flow->popViewController(false);
    EXPECT_FALSE(intro->fullscreenFrame());
    EXPECT_EQ(intro->contentFrameView()->frame().height(), 320 - 40);
    // Locals are released in reverse order, so without this the window would go while the
    // container's view was still in it.
    intro->view()->removeFromSuperview();
}

TEST_F(IntroContainerTest, TheLoadingViewSitsBehindTheFrame) {
    host.large = true;
    Ref<GWIntroNavigationController> intro = container();
    auto loading = make<View>();
    intro->displayLoadingView(loading.get());
    const auto& subviews = intro->view()->subviews();
    // With fewer than two subviews the unsigned size() - 2 below would wrap round, so the test
    // stops here.
    ASSERT_GE(subviews.size(), 2u);
    EXPECT_EQ(subviews.back().get(), intro->contentFrameView());
    EXPECT_EQ(subviews[subviews.size() - 2].get(), loading.get());
    // The loading view is measured against the frame as it stands, which pins only the 10 points
    // it is shorter by.
    Rect f = intro->contentFrameView()->frame();
    EXPECT_EQ(loading->frame(), Rect(f.x(), f.y(), f.width(), f.height() - 10));
    intro->removeLoadingView();
    EXPECT_EQ(intro->loadingView(), nullptr);
}

TEST_F(IntroContainerTest, TheFramedIntroBackgroundCarriesItsContentFrame) {
    auto background = make<GWIntroPatternedGradientView>(Rect(0, 0, 480, 320));
    View* frame = background->viewWithTag(GWIntroPatternedGradientView::kContentFrameTag);
    // A cast of null gives null, so this catches both a missing tag and a view of another type
    // before the static_cast below relies on it.
    ASSERT_NE(dynamic_cast<GWContentFrameView*>(frame), nullptr);
    EXPECT_EQ(frame->frame(), Rect(0, 0, 480, 320));
    EXPECT_NE(static_cast<GWContentFrameView*>(frame)->image(), nullptr) << "the border image is in the bundle";
    EXPECT_EQ(GWContentFrameView::getContentInsets().bottom, 8);
}

}  // namespace
}  // namespace gw::testing
