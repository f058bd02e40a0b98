// The engine's root: Init's order of steps, the frame loop on the run loop's virtual clock (display
// link or timer), the milliseconds each frame reports, pausing, and the frame-rate printout.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/QuillonController.h"
#include "engine/input/TouchController.h"
#include "engine/texture/TextureController.h"
#include "engine/utility/QLTime.h"
#include "platform/media/DisplayLink.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/engine/EngineTest.h"

namespace {

// Runs the engine with a game that only records its callbacks, on a clock the tests move by hand.
// init() hands the recorder to QuillonController and drops the frames recorded while layout
// settled; advance() then moves the run loop's clock, which fires the frame driver and so fills
// the recorder's lists. Engine time is derived from that same clock, so frame counts and
// milliseconds can be compared with exact numbers. The controller, the texture cache, the clock
// hook and the display link switch are shared by the whole process, so the fixture puts them back
// after each test.
class RecordingGame : public GameInstance {
public:
    void Initialize() override {
        calls.push_back("Initialize");
        EAGLView* view = QuillonController::getInstance()->View();
        viewExistedAtInitialize = view != nullptr;
        animatingAtInitialize = view && view->isAnimating();
    }
    void LoadContent() override { calls.push_back("LoadContent"); }
    void Update(float ms) override {
        calls.push_back("Update");
        updates.push_back(ms);
        // Pushed together with updates, so index i of both lists belongs to the same frame; the
        // value is virtual seconds, not milliseconds.
        times.push_back(gw::RunLoop::main().now());
    }
    void Draw(float ms) override {
        calls.push_back("Draw");
        draws.push_back(ms);
        if (drawQuad) {
            // A flat quad at the top-left corner, through the projection Init set.
            glDisable(GL_TEXTURE_2D);
            // glDrawArrays reads every enabled client array. With the colour array left on, the
            // colour would come from there and not from glColor4ub.
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_VERTEX_ARRAY);
            // Strip order is top-left, top-right, bottom-left, bottom-right, which makes a quad 40
            // wide and 20 high. glVertexPointer keeps only the address, so the array has to live
            // until glDrawArrays has read it.
            const GLfloat corners[] = {0, 0, 40, 0, 0, 20, 40, 20};
            glVertexPointer(2, GL_FLOAT, 0, corners);
            glColor4ub(255, 0, 0, 255);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
    void UnloadContent() override { calls.push_back("UnloadContent"); }

    std::vector<std::string> calls;
    std::vector<float> updates, draws;
    std::vector<double> times;
    bool viewExistedAtInitialize = false;
    // Starts true so that the test expecting false can pass only if Initialize really ran and
    // looked at the view.
    bool animatingAtInitialize = true;
    bool drawQuad = false;
};

class FrameLoopTest : public gw::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        gw::SurfaceOptions headless;
        headless.backend = gw::SurfaceOptions::Choice::Headless;
        // Set before init(), because the view is created inside Init.
        EAGLView::setSurfaceOptions(headless);
        // The engine's clock reads the run loop's virtual clock, microsecond for microsecond.
        QLTime::setClock([] { return static_cast<int64_t>(std::llround(gw::RunLoop::main().now() * 1e6)); });
        gw::Application::shared().reset();
        gw::PopupPresenter::reset();
        gw::Application::shared().setStatusBarOrientation(gw::InterfaceOrientation::LandscapeRight);
        window = gw::make<gw::Window>();
        controller = gw::make<gw::ViewController>();
    }
    // Textures are released while the controller, and the view it holds, still exist. The
    // controller then goes before the window and view controller it was given, and the clock hook
    // is removed only after the engine is gone.
    void TearDown() override {
        GW_MESA_KEEPS_ITS_COMPILER_STATE;
        TextureController::getInstance()->releaseAll();
        QuillonController::destroyInstance();
        // Undoes the test that takes the display link away; without this the tests after it would
        // run on the timer.
        gw::DisplayLink::setAvailableForTesting(true);
        controller.reset();
        window.reset();
        gw::PopupPresenter::reset();
        gw::Application::shared().reset();
        QLTime::setClock({});
        PlatformTest::TearDown();
    }
    // Starts the engine and returns its view, which the caller does not own. On return the
    // per-frame lists are empty and the loop is running, so a test counts only the frames it asks
    // for with advance().
    EAGLView* init() {
        GW_MESA_KEEPS_ITS_COMPILER_STATE;
        // The 2 is the frame interval in display refreshes. The counts in the tests rest on it: 60
        // / 2 = 30 frames for each virtual second.
        QuillonController::getInstance()->Init(controller.get(), window.get(), &game, true, 2, false);
        EAGLView* view = QuillonController::getInstance()->View();
        // Layout draws one frame of its own; let it happen now, before the test counts frames.
        loop().runUntilIdle();
        // Only the per-frame lists are emptied. calls keeps its history, so a test can still see
        // that Initialize came first.
        game.updates.clear();
        game.draws.clear();
        game.times.clear();
        return view;
    }
    // Moves virtual time and runs what falls due on the way; no real time has to pass.
    void advance(double seconds) {
        GW_MESA_KEEPS_ITS_COMPILER_STATE;
        loop().advance(seconds);
    }

    // Init receives a raw pointer to this object, so TearDown destroys the engine before the
    // fixture's members go.
    RecordingGame game;
    gw::Ref<gw::Window> window;
    gw::Ref<gw::ViewController> controller;
};

TEST_F(FrameLoopTest, InitCreatesTheViewInitializesTheGameThenStartsTheLoop) {
    QuillonController* engine = QuillonController::getInstance();
    // Both flags are read before Init as well, so the landscape answer further down is shown to be
    // Init's doing.
    EXPECT_FALSE(engine->IsLandscape());
    EXPECT_FALSE(engine->IsUpsideDown());
    EAGLView* view = init();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(game.calls.front(), "Initialize");
    EXPECT_TRUE(game.viewExistedAtInitialize);
    EXPECT_FALSE(game.animatingAtInitialize);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->animationFrameInterval(), 2);
    EXPECT_EQ(view->superview(), controller->view());
    EXPECT_TRUE(engine->IsLandscape());
    EXPECT_FALSE(engine->IsUpsideDown());
    EXPECT_TRUE(TouchController::getInstance()->IsLandscapeMapping());
    EXPECT_EQ(view->backingWidth(), 480);
    EXPECT_EQ(view->backingHeight(), 320);
    // Init and the layout frame leave LoadContent uncalled; a game that relies on it has to
    // arrange the call itself.
    EXPECT_EQ(std::count(game.calls.begin(), game.calls.end(), "LoadContent"), 0);
}

TEST_F(FrameLoopTest, EachFrameUpdatesThenDrawsWithTheMillisecondsSinceTheLastFrame) {
    init();
    advance(1.0);
    // Every second refresh of a 60 Hz display: 30 frames a second.
    ASSERT_EQ(game.updates.size(), 30u);
    ASSERT_EQ(game.draws, game.updates);
    // calls still holds Initialize and the layout frame, so the pairing is checked from the very
    // first frame, not just over the counted 30.
    for (size_t i = 1; i < game.calls.size(); ++i) {
        if (game.calls[i] == "Draw") {
            EXPECT_EQ(game.calls[i - 1], "Update");
        }
    }
    double total = 0;
    // Starts at 1 because the first recorded frame has no earlier time in the list to compare
    // with.
    for (size_t i = 1; i < game.updates.size(); ++i) {
        // A frame lasts 33.33 ms but is reported in whole milliseconds, hence 33 or 34. Whole
        // numbers this small are exact in a float, so == is sound here.
        EXPECT_TRUE(game.updates[i] == 33.0f || game.updates[i] == 34.0f) << game.updates[i];
        EXPECT_NEAR(game.times[i] - game.times[i - 1], 2.0 / 60.0, 1e-9);
        total += game.updates[i];
    }
    // The fractions must not get lost. 29 intervals last 966.7 ms; if every frame were cut to 33
    // by itself the sum would be 957 and miss the limit of 1 ms.
    EXPECT_NEAR(total, (game.times.back() - game.times.front()) * 1000.0, 1.0);
}

TEST_F(FrameLoopTest, PauseStopsTheFramesAndTheFirstFrameAfterResumeReportsThePause) {
    EAGLView* view = init();
    advance(0.5);
    const size_t before = game.updates.size();
    QuillonController::getInstance()->Pause();
    EXPECT_FALSE(view->isAnimating());
    QuillonController::getInstance()->Pause();  // stopping a stopped loop does nothing
    advance(2.0);
    EXPECT_EQ(game.updates.size(), before);
    QuillonController::getInstance()->Resume();
    QuillonController::getInstance()->Resume();  // a second start adds no second driver
    advance(1.0);
    // Exactly 30 more also proves the doubled Resume harmless: two drivers would have given about
    // 60.
    ASSERT_EQ(game.updates.size(), before + 30);
    // Index before is the first frame after the pause. It reports the 2000 ms of the pause plus up
    // to about a frame, 2033 in the middle, and the tolerance of 35 covers a frame either way.
    EXPECT_NEAR(game.updates[before], 2000.0 + 1000.0 / 30, 35.0);
}

TEST_F(FrameLoopTest, WhilePausedTheLastFrameStaysUnderViewsThatMove) {
    game.drawQuad = true;
    EAGLView* view = init();
    window->makeKeyAndVisible();
    advance(0.1);
    QuillonController::getInstance()->Pause();
    const gw::Image before = view->context()->readFrame();
    // A view over the game (the dashboard) that moves: the game's frame stays under it, and the game
    // is neither updated nor drawn.
    auto over = gw::make<gw::View>(gw::Rect(300, 200, 50, 50));
    over->setBackgroundColor(gw::Color::white(1));
    window->addSubview(over);
    const size_t updates = game.updates.size(), draws = game.draws.size();
    advance(1.0);
    EXPECT_EQ(game.updates.size(), updates);
    EXPECT_EQ(game.draws.size(), draws);
    const gw::Image still = view->context()->readFrame();
    // corner is worked out from the width of still but also indexes before, so the widths must
    // agree for both to mean the same pixel.
    ASSERT_EQ(still.width, before.width);
    // The game's red quad in the top-left corner is still there.
    const size_t corner = (static_cast<size_t>(5) * still.width + 5) * 4;
    // For a frame 480 wide, corner is (5 * 480 + 5) * 4 = 9620, the first byte of pixel (5, 5) at
    // four bytes a pixel. Comparing two channels tells the red quad from a cleared frame and from
    // the white view.
    EXPECT_EQ(still.pixels[corner], before.pixels[corner]);
    EXPECT_EQ(still.pixels[corner + 1], before.pixels[corner + 1]);
    over->removeFromSuperview();
    QuillonController::getInstance()->Resume();
    advance(1.0);
    EXPECT_EQ(game.updates.size(), updates + 30);
    // The game draws as before: the still frames left its GL state as they found it.
    const gw::Image after = view->context()->readFrame();
    EXPECT_EQ(after.pixels[corner], before.pixels[corner]);
    EXPECT_EQ(after.pixels[corner + 1], before.pixels[corner + 1]);
}

TEST_F(FrameLoopTest, FrameIntervalBelowOneIsIgnoredAndAChangeRestartsTheLoop) {
    EAGLView* view = init();
    view->setAnimationFrameInterval(0);
    view->setAnimationFrameInterval(-3);
    EXPECT_EQ(view->animationFrameInterval(), 2);
    // A valid interval takes effect on a running loop: 1 means every refresh, so the next second
    // holds 60 frames where it held 30.
    view->setAnimationFrameInterval(1);
    EXPECT_TRUE(view->isAnimating());
    advance(1.0);
    EXPECT_EQ(game.updates.size(), 60u);
}

TEST_F(FrameLoopTest, WithoutADisplayLinkARepeatingTimerDrivesTheLoop) {
    // Comes before init(), since the view that needs the driver is created there.
    gw::DisplayLink::setAvailableForTesting(false);
    EAGLView* view = init();
    EXPECT_FALSE(view->isDisplayLinkSupported());
    advance(1.0);
    // Timer due times are sums of fractions, so the frame due right at the end of the second can
    // fall on either side of it. That is why one frame more or less is accepted here, unlike with
    // the display link.
    EXPECT_NEAR(static_cast<double>(game.updates.size()), 30.0, 1.0);
    for (size_t i = 1; i < game.times.size(); ++i) EXPECT_NEAR(game.times[i] - game.times[i - 1], 2.0 / 60.0, 1e-6);
}

TEST_F(FrameLoopTest, FrameRatePrintoutCountsEveryFrameOfEachSecondOnlyWhileOn) {
    EAGLView* view = init();
    testing::internal::CaptureStdout();
    advance(2.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(view->GetFrameRate(), 0);

    QuillonController::getInstance()->PrintFPS(true);
    testing::internal::CaptureStdout();
    advance(1.0 / 30);
    // The time kept growing while the printout was off: the first frame prints everything counted so far.
    const std::string first = testing::internal::GetCapturedStdout();
    // Two seconds at 30 frames make 60: the figure is the number of frames counted since the last
    // print, not a rate scaled to one second.
    EXPECT_EQ(first, "60.000000\n");
    testing::internal::CaptureStdout();
    advance(1.0);
    const std::string second = testing::internal::GetCapturedStdout();
    // The count began again after the first print, so this is 30 and not 90.
    EXPECT_EQ(second, "30.000000\n");
    EXPECT_EQ(view->GetFrameRate(), 30);

    // A program that keeps its output quiet turns the printout away: the rate is still measured.
    EAGLView::setFrameRateOutput(nullptr);
    testing::internal::CaptureStdout();
    advance(2.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The output is a static setting, so it has to be put back or later tests would find the
    // printout silent.
    EAGLView::setFrameRateOutput(stdout);
    EXPECT_EQ(view->GetFrameRate(), 30);
}

TEST_F(FrameLoopTest, TheProjectionPutsTheOriginTopLeftAndTheFrameClearsToTransparentBlack) {
    EAGLView* view = init();
    game.drawQuad = true;
    advance(1.0 / 30);
    gw::Image f = view->context()->readFrame();
    EXPECT_EQ(engine_test::pixelAt(f, 5, 5), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    // (39, 19) is the last pixel inside the 40 by 20 quad, so the projection maps one unit to one
    // pixel.
    EXPECT_EQ(engine_test::pixelAt(f, 39, 19), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(engine_test::pixelAt(f, 45, 5), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // With the origin at the bottom left the quad would cover rows 300 to 319 of the 320, and this
    // pixel would be red.
    EXPECT_EQ(engine_test::pixelAt(f, 5, 300), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(FrameLoopTest, TheFrameSavesTheTouchStateAfterDraw) {
    init();
    TouchController* touches = TouchController::getInstance();
    touches->ClearTouches();
    int point[] = {100, 200};
    touches->UpdateTouchData(1, 1, false, point);
    // New touch data alone does not change the previous state; only the frame that follows copies
    // it over.
    EXPECT_EQ(touches->PrevTouchCount(), 0);
    advance(1.0 / 30);
    EXPECT_EQ(touches->PrevTouchCount(), 1);
    Vector2 saved;
    touches->GetPrevTouchAtIndex(0, saved);
    // The landscape mapping swaps the axes: x becomes the raw y, 200, and y becomes 319 - 100 =
    // 219.
    EXPECT_EQ(saved, Vector2(200, 219));
    // The further frame saves the emptied state in place of this touch, so none is left behind for
    // another test.
    touches->ClearTouches();
    advance(1.0 / 30);
}

}  // namespace
