/*
 * Sets up, drives and tears down one running game for a test, with no display or audio device.
 * SetUp puts shared game state at known values, launch starts the engine and pauses its own
 * frames, and after that each call of frame moves virtual time and draws once. The tap and waiting
 * helpers are built on frame, so they need the view that launch stores. TearDown waits for the
 * computer's search first, then releases the content and the engine before the window objects the
 * engine was given.
 */
#include "tests/game/GameFixture.h"

#include <cmath>
#include <cstdlib>

#include "engine/QuillonController.h"
#include "engine/input/TouchController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "engine/utility/QLTime.h"
#include "game/GameGlobals.h"
#include "game/screens/GLNotification.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/LobbyScreens.h"
#include "game/screens/MenuScreens.h"
#include "game/screens/SettingsScreen.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "tests/support/LoadedMachine.h"

namespace game_test {

// The last argument of setenv decides which value wins: 0 keeps a renderer setting already in the
// environment, 1 replaces an audio setting.
void useHeadlessGameEnvironment() {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("GW_AUDIO_OUTPUT", "null", 1);
    gw::SurfaceOptions headless;
    headless.backend = gw::SurfaceOptions::Choice::Headless;
    EAGLView::setSurfaceOptions(headless);
    // Seconds become whole microseconds, so 0.033 gives 33000; rounding keeps a product just under
    // the whole number from losing one.
    QLTime::setClock([] { return static_cast<int64_t>(std::llround(gw::RunLoop::main().now() * 1e6)); });
    gw::Application::shared().reset();
    gw::PopupPresenter::reset();
}

void GameFixture::SetUp() {
    PlatformTest::SetUp();
    useHeadlessGameEnvironment();
    gw::Application::shared().setStatusBarOrientation(gw::InterfaceOrientation::LandscapeRight);
    window = gw::make<gw::Window>();
    controller = gw::make<gw::ViewController>();
    gw::ResetGameGlobals();
    // The screens' own animation state, so that every test's frames start alike.
    gw::alphaFade = 255;
    gw::fadeReverse = false;
    gw::alphaFade2 = 255;
    gw::fadeReverse2 = false;
    gw::helpIndex = 0;
    gw::HotseatConfirm = false;
    TouchController::getInstance()->ClearTouches();
}

void GameFixture::TearDown() {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    // The search can outlast the test's last frame, so it must end before the content and globals
    // go.
    gw::computerOpponent.waitForSearch();
    gw::RemoveSettingsGUI();
    gw::appViewController = nullptr;
    gw::UnloadGameContent();
    gw::ReleaseLobby();
    gw::notificationQueue.clear();
    gw::currentNotification.reset();
    gw::ResetGameGlobals();
    TextureController::getInstance()->releaseAll();
    // Init received plain pointers to the controller, window and game, so the engine goes while
    // they still exist.
    QuillonController::destroyInstance();
    SoundController::destroyInstance();
    controller.reset();
    window.reset();
    gw::PopupPresenter::reset();
    gw::Application::shared().reset();
    QLTime::setClock({});
    PlatformTest::TearDown();
}

void GameFixture::launch(bool loadContent) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    QuillonController::getInstance()->Init(controller.get(), window.get(), &game, true, 2, false);
    // As the application delegate does: the controller's view (the GL view and the prompts' blocking
    // views over it) in the window.
    window->addSubview(controller->view());
    view = QuillonController::getInstance()->View();
    ASSERT_NE(view, nullptr);
    // Work that Init left on the loop runs before the pause.
    loop().runUntilIdle();
    // Frames are driven by the test, one at a time.
    QuillonController::getInstance()->Pause();
    gw::appViewController = controller.get();
    if (!loadContent) return;
    gw::videoPlayed = true;
    game.LoadContent();
    gw::State = gw::SPLASH_SCREEN;
    frame();
}

void GameFixture::frame(double ms) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    // Time moves before the draw, so the frame shows the new moment. At the default 33 ms, 30
    // frames cover 0.99 seconds.
    loop().advance(ms / 1000.0);
    view->drawView();
}

void GameFixture::tap(float x, float y) {
    // The centre of board cell (3, 3) is screen point (240, 160), which is handed over as {159,
    // 240}.
    TouchController* touches = TouchController::getInstance();
    // The touch layer hands over portrait view points; the landscape mapping turns them back.
    int point[2] = {319 - static_cast<int>(y), static_cast<int>(x)};
    touches->UpdateTouchData(1, 1, false, point);
    frame();
    touches->UpdateTouchData(0, 1, false, point);
    frame();
}

bool GameFixture::framesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        // The search takes real time while frames take virtual time; without this wait the loop
        // could spend its whole limit before the computer had answered.
        if (gw::computerOpponent.AIProcessing.load())
            loop().runUntil([] { return !gw::computerOpponent.AIProcessing.load(); }, gw::test::kRealTimeBound);
        frame();
    }
    // The last frame may have met the condition, so it is asked once more; with a limit of 0 this
    // is the one check.
    return done();
}

bool GameFixture::settle(int limit) {
    return framesUntil(
        [] { return !gw::Animating && gw::moveQueue.empty() && !gw::computerOpponent.AIProcessing.load(); }, limit);
}

gw::Image GameFixture::readFrame() { return view->context()->readFrame(); }

}  // namespace game_test
