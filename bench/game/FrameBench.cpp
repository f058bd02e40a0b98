// The game's frame on the headless surface, as the engine's frame loop runs it: Game::Update and
// Game::Draw through the view's drawView (clear, update, draw, present), for the main menu and for the
// board screen with every piece playing its looping figure animation; and start-up to the first drawn
// frame (engine, content, the splash screen). Each reports `budget_share`: the frame's time over the
// 1/30 s that a frame interval of two display refreshes leaves (below 1 is within budget).
//
// The frames go to Mesa's software renderer, as in the tests, which rasterises them when it must (on a
// read-back or when its command buffers fill): the figures are the game's own CPU time per frame plus
// handing its batches to GL, not the time a software rasteriser takes to fill the pixels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/EAGLView.h"
#include "engine/QuillonController.h"
#include "engine/input/TouchController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "engine/utility/QLTime.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/screens/MenuScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace gw {
namespace {

constexpr double kFrameBudgetSeconds = 2.0 / 60.0;

// The game started headless on a virtual clock with a private data root, as the screen tests start it.
class HeadlessGame {
public:
    HeadlessGame() {
        dataRoot_ = std::filesystem::temp_directory_path() / ("brainloaf-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataRoot_);
        ::setenv("GW_DATA_ROOT", dataRoot_.c_str(), 1);
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        ::setenv("GW_AUDIO_OUTPUT", "null", 1);
        if (!std::getenv("GW_BUNDLE_DIR")) ::setenv("GW_BUNDLE_DIR", GW_SOURCE_BUNDLE, 1);
        loop_ = &RunLoop::resetMain(RunLoop::ClockKind::Virtual);
        SurfaceOptions headless;
        headless.backend = SurfaceOptions::Choice::Headless;
        EAGLView::setSurfaceOptions(headless);
        QLTime::setClock([] { return static_cast<int64_t>(std::llround(RunLoop::main().now() * 1e6)); });
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        window_ = make<Window>();
        controller_ = make<ViewController>();
        ResetGameGlobals();
        QuillonController::getInstance()->Init(controller_.get(), window_.get(), &game_, true, 2, false);
        view_ = QuillonController::getInstance()->View();
        loop_->runUntilIdle();
        QuillonController::getInstance()->Pause();  // frames are driven here, one at a time
        videoPlayed = true;
        game_.LoadContent();
        State = SPLASH_SCREEN;
        frame();
    }
    ~HeadlessGame() {
        computerOpponent.waitForSearch();
        UnloadGameContent();
        ResetGameGlobals();
        TextureController::getInstance()->releaseAll();
        QuillonController::destroyInstance();
        SoundController::destroyInstance();
        controller_.reset();
        window_.reset();
        Application::shared().reset();
        QLTime::setClock({});
        NotificationCenter::defaultCenter().removeAll();
        RunLoop::resetMain(RunLoop::ClockKind::Virtual);
        std::error_code ec;
        std::filesystem::remove_all(dataRoot_, ec);
    }

    // One frame 1/30 s after the previous one.
    void frame() {
        loop_->advance(kFrameBudgetSeconds);
        view_->drawView();
    }

private:
    std::filesystem::path dataRoot_;
    RunLoop* loop_ = nullptr;
    Game game_;
    Ref<Window> window_;
    Ref<ViewController> controller_;
    EAGLView* view_ = nullptr;
};

void timeFrames(benchmark::State& state, HeadlessGame& game) {
    for (int i = 0; i < 10; ++i) game.frame();  // past the screen's first-frame work
    for (auto _ : state) game.frame();
    state.counters["budget_share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrameBudgetSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Frame_MainMenu(benchmark::State& state) {
    HeadlessGame game;
    State = MAIN_MENU;
    timeFrames(state, game);
}
BENCHMARK(BM_Frame_MainMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

// Thirteen pieces on the starting board, each drawn with its looping animation every frame.
void BM_Frame_BoardAllPiecesAnimating(benchmark::State& state) {
    HeadlessGame game;
    StartHotseatGame();
    timeFrames(state, game);
}
BENCHMARK(BM_Frame_BoardAllPiecesAnimating)->Unit(benchmark::kMillisecond)->UseRealTime();

// From nothing to the first frame of the splash screen: engine, surface, content, one frame.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) HeadlessGame game;
    state.counters["budget_share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrameBudgetSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace gw
