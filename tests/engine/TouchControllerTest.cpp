// Touches: the mapping from portrait view points to the landscape screen, the tap test across two
// frames, the view's gathering of an event's touches, and a tap of the test driver reaching the
// engine's view through the view tree.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EAGLView.h"
#include "engine/QuillonController.h"
#include "engine/input/TouchController.h"
#include "engine/texture/TextureController.h"
#include "engine/utility/QLTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "tests/engine/EngineTest.h"

namespace {

class TouchControllerTest : public ::testing::Test {
protected:
    // ClearTouches leaves the previous count standing, so SavePrevTouchData must follow it to make
    // the previous frame empty as well. The controller is shared, and a finger left by another
    // test could otherwise count as released here.
    void SetUp() override {
        touches = TouchController::getInstance();
        touches->SetMapping(true, false, false);
        touches->ClearTouches();
        touches->SavePrevTouchData();
    }
    // One event with the given view points, then nothing else until the next frame.
    void event(std::vector<int> points) {
        // The points are a flat list of x, y pairs, so the number of touches is half its length.
        touches->UpdateTouchData(static_cast<int>(points.size() / 2), 1, false, points.data());
    }
    // Turns the current touches into those of the previous frame, which TouchReleased needs to
    // notice a lifted finger.
    void endOfFrame() { touches->SavePrevTouchData(); }

    TouchController* touches = nullptr;
};

// In landscape, x comes from the view's y, and y is 319 minus the view's x: (100, 30) gives (30,
// 219). Upside down, x is 479 minus the view's y, and y is the view's x. The large screen uses
// 1023 and 767 as its last points instead. Without landscape, points pass through unchanged.
TEST_F(TouchControllerTest, ViewPointsMapToTheLandscapeScreen) {
    struct Case {
        bool landscape, large, upsideDown;
        int px, py;
        Vector2 expected;
    } cases[] = {
        {true, false, false, 0, 0, {0, 319}},
        {true, false, false, 319, 479, {479, 0}},
        {true, false, false, 100, 30, {30, 219}},
        {true, false, true, 0, 0, {479, 0}},
        {true, false, true, 319, 479, {0, 319}},
        {true, true, false, 0, 0, {0, 767}},
        {true, true, true, 0, 0, {1023, 0}},
        {false, false, false, 12, 34, {12, 34}},
    };
    for (const Case& c : cases) {
        touches->SetMapping(c.landscape, c.large, c.upsideDown);
        event({c.px, c.py});
        Vector2 out;
        touches->GetTouchAtIndex(0, out);
        EXPECT_EQ(out, c.expected) << c.px << "," << c.py << " landscape " << c.landscape << " large " << c.large
                                   << " upside down " << c.upsideDown;
    }
}

TEST_F(TouchControllerTest, ALiftedFingerIsReleasedInsideItsRectangleForOneFrame) {
    const Rectangle button(100, 100, 50, 50);
    // Screen (120, 120) is view point (319 - 120, 120).
    event({199, 120});
    endOfFrame();
    // The finger is in the rectangle in both frames, so nothing has been lifted yet.
    EXPECT_FALSE(touches->TouchReleased(button));
    event({});
    EXPECT_TRUE(touches->TouchReleased(button));
    EXPECT_FALSE(touches->TouchPresent());
    // Now the previous frame is empty too, which is why a release is reported for one frame only.
    endOfFrame();
    EXPECT_FALSE(touches->TouchReleased(button));
}

// A point that was inside and no longer is does not make a release: the number of fingers must
// have dropped as well. In the first part it stays at 1, in the second it goes from 2 to 1.
TEST_F(TouchControllerTest, SlidingOutWhileDownIsNoReleaseButLiftingOneOfTwoFingersIs) {
    const Rectangle button(100, 100, 50, 50);
    event({199, 120});
    endOfFrame();
    event({199, 300});  // slid out to screen (300, 120), still down
    EXPECT_FALSE(touches->TouchReleased(button));
    endOfFrame();

    // Screen points (120, 120) and (400, 300).
    event({199, 120, 19, 400});  // one finger inside, one outside
    endOfFrame();
    // The remaining finger moves up to index 0, so the two frames cannot be compared index by
    // index.
    event({19, 400});  // the inside one lifted
    EXPECT_TRUE(touches->TouchReleased(button));
}

TEST_F(TouchControllerTest, ClearTouchesForgetsPointsButNotThePreviousCount) {
    event({199, 120, 10, 10});
    endOfFrame();
    touches->ClearTouches();
    EXPECT_EQ(touches->TouchCount(), 0);
    EXPECT_EQ(touches->PrevTouchCount(), 2);
    // Starts away from zero, so the check below proves that a cleared point was really written.
    Vector2 previous(5, 5);
    touches->GetPrevTouchAtIndex(0, previous);
    EXPECT_EQ(previous, Vector2());
    // Indexes outside 0 to 4 leave the caller's value alone.
    Vector2 untouched(7, 7);
    touches->GetTouchAtIndex(5, untouched);
    touches->GetTouchAtIndex(-1, untouched);
    EXPECT_EQ(untouched, Vector2(7, 7));
}

// The location is a portrait view point. Expected values in the tests below have been through the
// landscape mapping.
gw::Touch touch(gw::TouchPhase phase, float x, float y, int taps = 1) {
    gw::Touch t;
    t.phase = phase;
    t.location = {x, y};
    t.tapCount = taps;
    return t;
}

class HandleTouchesTest : public gw::test::PlatformTest {
protected:
    // The surface options are static and have to be set before the view is created. If creation
    // fails, the assertion ends SetUp and the test body is not run, so touches is not used while
    // null.
    void SetUp() override {
        PlatformTest::SetUp();
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        gw::SurfaceOptions headless;
        headless.backend = gw::SurfaceOptions::Choice::Headless;
        EAGLView::setSurfaceOptions(headless);
        GW_MESA_KEEPS_ITS_COMPILER_STATE;
        view = EAGLView::initWithFrame(gw::Rect(0, 0, 480, 320), nullptr);
        ASSERT_TRUE(view);
        touches = TouchController::getInstance();
        touches->SetMapping(true, false, false);
        touches->ClearTouches();
        touches->SavePrevTouchData();
    }
    void TearDown() override {
        view.reset();
        PlatformTest::TearDown();
    }
    // Reads back what the view handed to the controller, as landscape screen points and without
    // the touches that were left out.
    std::vector<Vector2> current() const {
        std::vector<Vector2> out;
        for (int i = 0; i < touches->TouchCount(); ++i) {
            Vector2 p;
            touches->GetTouchAtIndex(i, p);
            out.push_back(p);
        }
        return out;
    }
    gw::Ref<EAGLView> view;
    TouchController* touches = nullptr;
};

// Truncation comes before the mapping: (10.9, 20.7) becomes (10, 20) and then (20, 319 - 10) =
// (20, 309). Mapping first would give 308. The ended touch adds no point, yet its tap count still
// wins because it is last in the event.
TEST_F(HandleTouchesTest, EveryTouchOfTheEventIsGatheredTruncatedAndEndedOnesAreLeftOut) {
    gw::TouchEvent e;
    e.allTouches = {touch(gw::TouchPhase::Stationary, 10.9f, 20.7f), touch(gw::TouchPhase::Moved, 30.2f, 40.5f, 2),
                    touch(gw::TouchPhase::Ended, 50, 60, 3)};
    view->handleTouches(e);
    EXPECT_EQ(current(), (std::vector<Vector2>{{20, 309}, {40, 289}}));
    EXPECT_TRUE(touches->Dragging());
    EXPECT_EQ(touches->TapCount(), 3);  // the last touch's

    // The dragging flag is worked out anew for each event, so one without a moved touch clears it.
    e.allTouches = {touch(gw::TouchPhase::Ended, 50, 60)};
    view->handleTouches(e);
    EXPECT_EQ(touches->TouchCount(), 0);
    EXPECT_FALSE(touches->TouchPresent());
    EXPECT_FALSE(touches->Dragging());
}

// A cancelled touch empties the list gathered so far and adds nothing itself. Gathering then goes
// on, and (5, 6) becomes (6, 314).
TEST_F(HandleTouchesTest, ACancelledTouchDropsThePointsBeforeItButNotThoseAfter) {
    gw::TouchEvent e;
    e.allTouches = {touch(gw::TouchPhase::Began, 1, 2), touch(gw::TouchPhase::Cancelled, 3, 4),
                    touch(gw::TouchPhase::Began, 5, 6)};
    view->handleTouches(e);
    EXPECT_EQ(current(), (std::vector<Vector2>{{6, 314}}));
}

TEST_F(HandleTouchesTest, SixTouchesKeepTheFirstFive) {
    gw::TouchEvent e;
    for (int i = 0; i < 6; ++i) e.allTouches.push_back(touch(gw::TouchPhase::Began, float(i), float(10 * i)));
    view->handleTouches(e);
    ASSERT_EQ(touches->TouchCount(), 5);
    // Touch i maps to (10i, 319 - i). The fifth, with i = 4, is (40, 315); a sixth would have been
    // (50, 314).
    EXPECT_EQ(current().back(), Vector2(40, 315));
}

// The game's screen as the application builds it: the engine's view in a landscape window.
class EngineViewTouchTest : public gw::test::PlatformTest {
protected:
    class Landscape : public gw::ViewController {
    public:
        bool shouldAutorotateToInterfaceOrientation(gw::InterfaceOrientation o) override { return gw::isLandscape(o); }
    };
    // The application and popup state are shared, so they are reset before the window is built.
    // The surface options come before Init, and the view's frame is set only after Init, when
    // View() can be used.
    void SetUp() override {
        PlatformTest::SetUp();
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        gw::SurfaceOptions headless;
        headless.backend = gw::SurfaceOptions::Choice::Headless;
        EAGLView::setSurfaceOptions(headless);
        // The engine's time follows the main run loop's clock, scaled by 1e6 and rounded to a
        // whole number.
        QLTime::setClock([] { return static_cast<int64_t>(std::llround(gw::RunLoop::main().now() * 1e6)); });
        gw::Application& app = gw::Application::shared();
        app.reset();
        gw::PopupPresenter::reset();
        app.setStatusBarOrientation(gw::InterfaceOrientation::LandscapeRight);
        app.setStatusBarHidden(true);
        window = gw::make<gw::Window>();
        controller = gw::make<Landscape>();
        controller->setWantsFullScreenLayout(true);
        GW_MESA_KEEPS_ITS_COMPILER_STATE;
        QuillonController::getInstance()->Init(controller.get(), window.get(), nullptr, true, 2, false);
        window->addSubview(controller->view());
        QuillonController::getInstance()->View()->setFrame(gw::Rect(0, 0, 480, 320));
        window->makeKeyAndVisible();
        QuillonController::getInstance()->Pause();  // frames are stepped by hand here
        touches = TouchController::getInstance();
        touches->ClearTouches();
        touches->SavePrevTouchData();
    }
    // The engine goes first, since Init was given plain pointers to the controller and the window.
    // Shared state and the clock are put back afterwards, so the next test does not inherit them.
    void TearDown() override {
        GW_MESA_KEEPS_ITS_COMPILER_STATE;
        QuillonController::destroyInstance();
        controller.reset();
        window.reset();
        gw::PopupPresenter::reset();
        gw::Application::shared().reset();
        QLTime::setClock({});
        PlatformTest::TearDown();
    }
    gw::Ref<gw::Window> window;
    gw::Ref<Landscape> controller;
    gw::ViewDriver driver;
    TouchController* touches = nullptr;
};

TEST_F(EngineViewTouchTest, ATapOnTheDisplayArrivesAtItsLandscapePointAndReleasesTheButtonThere) {
    EAGLView* view = QuillonController::getInstance()->View();
    const Rectangle button(300, 200, 40, 30);
    gw::View* hit = driver.tapAtDisplayPoint({310, 215});
    // The touch must reach the engine's own view and not another view in the window.
    EXPECT_EQ(hit, view);
    // The tap went down and up between two frames: the up left no touch behind.
    EXPECT_EQ(touches->TouchCount(), 0);

    // Down in one frame, up in the next: the tap test of the game's buttons.
    gw::Point inWindow = gw::Application::shared().displayToWindow({310.5, 215.5});
    gw::Application::shared().sendTouch(99, gw::TouchPhase::Began, inWindow, 0);
    Vector2 p;
    touches->GetTouchAtIndex(0, p);
    EXPECT_EQ(p, Vector2(310, 215));
    // Frames are paused, so the end of the frame between down and up has to be made by hand.
    // Without it the previous frame would hold no finger to be released.
    touches->SavePrevTouchData();
    // The same id, 99, ties this to the touch that began above.
    gw::Application::shared().sendTouch(99, gw::TouchPhase::Ended, inWindow, 0);
    EXPECT_TRUE(touches->TouchReleased(button));
}

TEST_F(EngineViewTouchTest, ADragReportsMovingTouches) {
    driver.drag({100, 100}, {200, 150}, 3);
    // The drag's last event is its release: nothing is down and nothing moves any more.
    EXPECT_EQ(touches->TouchCount(), 0);
    gw::Point start = gw::Application::shared().displayToWindow({100.5, 100.5});
    gw::Point moved = gw::Application::shared().displayToWindow({150.5, 120.5});
    gw::Application::shared().sendTouch(7, gw::TouchPhase::Began, start, 0);
    gw::Application::shared().sendTouch(7, gw::TouchPhase::Moved, moved, 0.1);
    EXPECT_TRUE(touches->Dragging());
    Vector2 p;
    touches->GetTouchAtIndex(0, p);
    EXPECT_EQ(p, Vector2(150, 120));
    // Lifts the finger again, so the shared application is not left with a touch in progress.
    gw::Application::shared().sendTouch(7, gw::TouchPhase::Ended, moved, 0.2);
}

}  // namespace
