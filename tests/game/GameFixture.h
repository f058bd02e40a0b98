#pragma once
// The game on a headless surface: the engine initialised with a Game, content loaded from the real
// bundle, sound on OpenAL's null output, and frames driven one at a time on the run loop's virtual
// clock with taps injected as the touch layer delivers them.

#include <gtest/gtest.h>

#include "engine/EAGLView.h"
#include "engine/utility/Vector2.h"
#include "game/Game.h"
#include "platform/media/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

#if defined(__SANITIZE_ADDRESS__)
#define GW_GAME_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_GAME_LEAK_CHECKS 1
#endif
#endif
#ifdef GW_GAME_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
// Mesa's software renderer keeps what its shader compiler allocates for the first draws beyond the
// process's end; that is not ours to report.
#define GW_MESA_KEEPS_ITS_COMPILER_STATE __lsan::ScopedDisabler mesaKeepsItsCompilerState
#else
#define GW_MESA_KEEPS_ITS_COMPILER_STATE (void)0
#endif

namespace game_test {

// What every test of the running game sets first: Mesa's software renderer, OpenAL's null output, a
// headless surface, the engine's clock on the run loop's virtual one, and a fresh application.
void useHeadlessGameEnvironment();

class GameFixture : public gw::test::PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the engine with the game and (with `loadContent`) loads the content as the end of the
    // intro does; the screen is the splash screen afterwards.
    void launch(bool loadContent = true);
    // One frame `ms` milliseconds after the previous one.
    void frame(double ms = 33);
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // A finger down on screen point (x, y) for one frame, then lifted for one frame.
    void tap(float x, float y);
    // Taps the centre of board cell (x, y).
    void tapCell(int x, int y) { tap(121 + 34.0f * x + 17, 41 + 34.0f * y + 17); }
    // Runs frames until `done` (at most `limit` frames); answers whether it became true.
    bool framesUntil(const std::function<bool()>& done, int limit = 2000);
    // Runs frames until the board has no move animating or queued and the computer is not searching.
    bool settle(int limit = 3000);
    // The last frame's pixels.
    gw::Image readFrame();

    gw::Game game;
    gw::Ref<gw::Window> window;
    gw::Ref<gw::ViewController> controller;
    EAGLView* view = nullptr;
};

}  // namespace game_test
