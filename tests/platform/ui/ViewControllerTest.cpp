/*
 * Exercises a view controller's dealings with its view: loading and unloading, turning, and
 * presenting another controller over it. The first test counts calls in a bare controller; the
 * other two build the game screen and read the controllers' event lists and the GL view's touch
 * log. Animated steps end only when the virtual clock is advanced.
 */
#include <gtest/gtest.h>

#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

class ViewControllerTest : public test::UITest {};

struct Lazy : ViewController {
    int loads = 0, didLoads = 0, unloads = 0;
    void loadView() override {
        ++loads;
        // Handing over a view of its own makes this the one place the view comes from, so the
        // count equals the views made.
        setView(make<View>(Rect(0, 0, 10, 10)));
    }
    void viewDidLoad() override { ++didLoads; }
    void viewDidUnload() override { ++unloads; }
};

TEST_F(ViewControllerTest, TheViewIsMadeOnFirstUseAndDroppedWhenOffScreenOnAWarning) {
    auto c = make<Lazy>();
    EXPECT_FALSE(c->isViewLoaded());
    View* v = c->view();
    EXPECT_EQ(c->view(), v);
    EXPECT_EQ(c->loads, 1);
    EXPECT_EQ(c->didLoads, 1);
    EXPECT_EQ(v->viewController(), c.get());
    auto w = make<Window>();
    w->addSubview(v);
    c->didReceiveMemoryWarning();  // on screen: kept
    EXPECT_TRUE(c->isViewLoaded());
    // From here the controller's reference keeps the view alive; the warning drops it, so v must
    // not be used afterwards.
    v->removeFromSuperview();
    c->didReceiveMemoryWarning();
    EXPECT_FALSE(c->isViewLoaded());
    EXPECT_EQ(c->unloads, 1);
    c->view();
    EXPECT_EQ(c->loads, 2);
}

TEST_F(ViewControllerTest, OnlyAgreedOrientationsTurnTheRootView) {
    buildGameScreen();
    // Drops what building the screen logged, so the lists below hold this test's events alone.
    controller->events.clear();
    Application& app = Application::shared();
    app.setStatusBarOrientation(InterfaceOrientation::Portrait);  // refused: stays landscape
    EXPECT_EQ(controller->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    app.setStatusBarOrientation(InterfaceOrientation::PortraitUpsideDown);
    EXPECT_TRUE(controller->events.empty());
    app.setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);
    // The numbers are the orientations' enum values: turning to LandscapeLeft (4) from
    // LandscapeRight (3).
    EXPECT_EQ(controller->events, (std::vector<std::string>{"willRotate 4", "didRotate 3"}));
    // Turned the other way: the display's top left is now the portrait window's bottom left.
    EXPECT_EQ(ViewDriver::frameOnDisplay(glView.get()), Rect(0, 0, 480, 320));
    // A landscape point (X, Y) now sits at portrait (Y, 480 − X), so the origin lands at (0, 480).
    EXPECT_EQ(glView->convertPointTo({0, 0}, nullptr), (Point{0, 480}));
    driver.tapAtDisplayPoint({10, 20});
    EXPECT_EQ(glView->log.front(), "began (10,20)");
}

TEST_F(ViewControllerTest, ModalPresentationCoversTheScreenAndComesBack) {
    buildGameScreen();
    controller->events.clear();
    auto modal = make<test::LandscapeController>();
    controller->presentModalViewController(modal, true);
    EXPECT_EQ(controller->modalViewController(), modal.get());
    EXPECT_EQ(modal->parentViewController(), controller.get());
    EXPECT_EQ(modal->events, (std::vector<std::string>{"willAppear"}));
    EXPECT_EQ(ViewDriver::frameOnDisplay(modal->view()), Rect(0, 0, 480, 320));
    // Until the clock moves, the modal controller has heard only willAppear; this lets the
    // animation finish.
    loop().advance(0.3);
    EXPECT_EQ(modal->events.back(), "didAppear");
    EXPECT_EQ(controller->events, (std::vector<std::string>{"willDisappear", "didDisappear"}));
    // The modal view takes the touches now.
    driver.tapAtDisplayPoint({100, 100});
    EXPECT_TRUE(glView->log.empty());
    controller->presentModalViewController(make<ViewController>(), false);  // one at a time
    EXPECT_EQ(controller->modalViewController(), modal.get());

    modal->dismissModalViewController(false);  // asked of the presented controller itself
    EXPECT_EQ(controller->modalViewController(), nullptr);
    EXPECT_EQ(modal->events.back(), "didDisappear");
    EXPECT_EQ(controller->events.back(), "didAppear");
    EXPECT_EQ(modal->view()->window(), nullptr);
    driver.tapAtDisplayPoint({100, 100});
    // The log was empty before, so the two entries are this tap's began and ended.
    EXPECT_EQ(glView->log.size(), 2u);
}

}  // namespace
}  // namespace gw
