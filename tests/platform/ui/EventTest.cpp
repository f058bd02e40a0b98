#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/GLView.h"
#include "platform/ui/ViewTouch.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

class EventTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        buildGameScreen();
    }
    // Sends one touch phase at a display point (what the player's mouse gives).
    View* touch(long id, TouchPhase phase, Point display) {
        Application& app = Application::shared();
        return app.sendTouch(id, phase, app.displayToWindow(display), loop().now());
    }
};

TEST_F(EventTest, TheGameScreenIsPortraitTurnedToLandscape) {
    // The controller turned to the status bar's orientation; its view covers the display.
    EXPECT_EQ(controller->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(controller->events.front(), "willRotate 3");
    EXPECT_EQ(controller->view()->bounds().size, (Size{480, 320}));
    EXPECT_EQ(ViewDriver::frameOnDisplay(glView.get()), Rect(0, 0, 480, 320));
    EXPECT_EQ(ViewDriver::frameInWindowSpace(glView.get()), Rect(0, 0, 320, 480));
    // A view added straight to the window uses portrait coordinates: (160, 240) is the middle.
    auto spinner = make<View>(Rect(0, 0, 50, 50));
    spinner->setCenter({160, 240});
    window->addSubview(spinner);
    EXPECT_EQ(ViewDriver::frameOnDisplay(spinner.get()), Rect(215, 135, 50, 50));
    // Portrait (0, 0) shows at the display's top right.
    EXPECT_EQ(Application::shared().windowToDisplay().apply({0, 0}), (Point{0, 320}));
    EXPECT_EQ(Application::shared().windowToDisplay().apply({320, 0}), (Point{0, 0}));
}

TEST_F(EventTest, TouchesReachTheGLViewInItsOwnLandscapeCoordinates) {
    touch(1, TouchPhase::Began, {10, 20});
    touch(1, TouchPhase::Moved, {30, 25});
    EXPECT_EQ(touch(1, TouchPhase::Ended, {479, 319}), glView.get());
    EXPECT_EQ(glView->log, (std::vector<std::string>{"began (10,20)", "moved (30,25)", "ended (479,319)"}));
}

// Takes touches as the engine does: every touch of the event, window points truncated, mapped to the
// landscape screen (x = py, y = 319 − px); an ended touch drops out.
struct EngineLikeTarget : TouchTarget {
    std::vector<std::string> frames;
    void take(const TouchEvent& e) {
        std::string f;
        for (const Touch& t : e.allTouches) {
            if (t.phase == TouchPhase::Ended) continue;
            int px = int(t.location.x), py = int(t.location.y);
            f += "(" + std::to_string(py) + "," + std::to_string(319 - px) + ")";
        }
        frames.push_back(f);
    }
    void touchesBegan(const std::vector<Touch>&, const TouchEvent& e) override { take(e); }
    void touchesMoved(const std::vector<Touch>&, const TouchEvent& e) override { take(e); }
    void touchesEnded(const std::vector<Touch>&, const TouchEvent& e) override { take(e); }
};

TEST_F(EventTest, AGLViewHandsTouchesOnInTheSurfacesFormat) {
    auto gl = make<GLView>(Rect(0, 0, 480, 320));
    EngineLikeTarget engine;
    gl->setTouchTarget(&engine);
    controller->view()->addSubview(gl);
    driver.drag({10, 20}, {479, 319}, 1);
    EXPECT_EQ(engine.frames, (std::vector<std::string>{"(10,20)", "(479,319)", ""}));
    // Covered by a widget, the GL view hears nothing there.
    auto button = make<Button>(Rect(0, 0, 50, 50));
    controller->view()->addSubview(button);
    driver.tapAtDisplayPoint({10, 20});
    EXPECT_EQ(engine.frames.size(), 3u);
    gl->setTouchTarget(nullptr);
    driver.tapAtDisplayPoint({100, 100});
}

TEST_F(EventTest, HitTestingFollowsTransformsAndSkipsHiddenOrClearViews) {
    View* root = controller->view();
    // A 100 × 20 bar turned upright about its centre (200, 100): it covers x 190…210, y 50…150.
    auto bar = make<View>(Rect(150, 90, 100, 20));
    bar->setTransform(AffineTransform::rotation(M_PI / 2));
    root->addSubview(bar);
    auto inner = make<View>(Rect(0, 0, 50, 20));  // the bar's first half: display y 50…100
    bar->addSubview(inner);
    struct Case {
        Point display;
        View* expected;
    };
    const Case cases[] = {
        {{200, 60}, inner.get()}, {{200, 140}, bar.get()}, {{230, 100}, glView.get()}, {{160, 100}, glView.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display.x << "," << c.display.y);
        EXPECT_EQ(window->hitTest(Application::shared().displayToWindow(c.display), nullptr), c.expected);
    }
    inner->setHidden(true);
    EXPECT_EQ(window->hitTest(Application::shared().displayToWindow({200, 60}), nullptr), bar.get());
    bar->setAlpha(0.005);
    EXPECT_EQ(window->hitTest(Application::shared().displayToWindow({200, 60}), nullptr), glView.get());
    bar->setAlpha(1);
    bar->setUserInteractionEnabled(false);  // takes its subviews out too
    inner->setHidden(false);
    EXPECT_EQ(window->hitTest(Application::shared().displayToWindow({200, 60}), nullptr), glView.get());
}

TEST_F(EventTest, ACoverViewBlocksTheGameAndPassesTouchesUpTheChain) {
    auto cover = make<View>(Rect(0, 0, 480, 320));
    cover->setBackgroundColor(Color::clear());
    cover->setTag(5555);
    controller->view()->addSubview(cover);
    // Nothing of the cover handles touches: they travel to the controller, never to the GL view.
    EXPECT_EQ(driver.tapAtDisplayPoint({100, 100}), cover.get());
    EXPECT_TRUE(glView->log.empty());
    EXPECT_EQ(cover->nextResponder(), controller->view());
    EXPECT_EQ(controller->view()->nextResponder(), controller.get());
    controller->view()->viewWithTag(5555)->removeFromSuperview();
    driver.tapAtDisplayPoint({100, 100});
    EXPECT_EQ(glView->log.size(), 2u);
}

TEST_F(EventTest, ButtonFiresTouchUpInsideOnlyWhenReleasedInside) {
    auto button = make<Button>(Rect(100, 100, 80, 40));
    controller->view()->addSubview(button);
    std::vector<std::string> events;
    auto record = [&](const char* name) { return [&events, name](Control&) { events.push_back(name); }; };
    button->addTarget(this, record("down"), TouchDown);
    button->addTarget(this, record("up inside"), TouchUpInside);
    button->addTarget(this, record("up outside"), TouchUpOutside);
    button->addTarget(this, record("exit"), TouchDragExit);
    button->addTarget(this, record("enter"), TouchDragEnter);

    touch(1, TouchPhase::Began, {110, 110});
    EXPECT_TRUE(button->isHighlighted());
    touch(1, TouchPhase::Moved, {300, 110});  // dragged off: no longer highlighted
    EXPECT_FALSE(button->isHighlighted());
    touch(1, TouchPhase::Ended, {300, 110});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "up outside"}));

    events.clear();
    touch(2, TouchPhase::Began, {110, 110});
    touch(2, TouchPhase::Moved, {300, 110});
    touch(2, TouchPhase::Moved, {179, 139});  // back in, at the very edge
    touch(2, TouchPhase::Ended, {179, 139});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "enter", "up inside"}));
    EXPECT_FALSE(button->isHighlighted());

    // Removing the target stops its actions; a disabled button fires nothing and keeps the touch.
    events.clear();
    button->removeTarget(this, TouchDown);
    button->setEnabled(false);
    EXPECT_EQ(driver.tap(button.get()), button.get());
    EXPECT_TRUE(events.empty());
    button->setEnabled(true);
    driver.tap(button.get());
    EXPECT_EQ(events, (std::vector<std::string>{"up inside"}));
}

TEST_F(EventTest, ATouchStaysWithTheViewItBeganInAndRemovalDoesNotCrash) {
    auto button = make<Button>(Rect(0, 0, 50, 50));
    controller->view()->addSubview(button);
    int ups = 0;
    button->addTarget(nullptr, [&](Control& c) {
        ++ups;
        c.removeFromSuperview();  // an action that takes its own button away
    }, TouchUpInside);
    touch(7, TouchPhase::Began, {10, 10});
    touch(7, TouchPhase::Moved, {200, 200});  // over the GL view now, but still the button's touch
    touch(7, TouchPhase::Moved, {20, 20});
    touch(7, TouchPhase::Ended, {20, 20});
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(glView->log.empty());
    EXPECT_EQ(button->superview(), nullptr);
    EXPECT_EQ(touch(7, TouchPhase::Moved, {20, 20}), nullptr);  // a touch that ended goes nowhere
}

TEST_F(EventTest, RepeatedTapsCountUp) {
    auto button = make<Button>(Rect(0, 0, 50, 50));
    controller->view()->addSubview(button);
    int repeats = 0;
    button->addTarget(nullptr, [&](Control&) { ++repeats; }, TouchDownRepeat);
    driver.tapAtDisplayPoint({10, 10});
    driver.tapAtDisplayPoint({12, 10});
    loop().advance(1.0);
    driver.tapAtDisplayPoint({10, 10});
    EXPECT_EQ(repeats, 1);
}

}  // namespace
}  // namespace gw
