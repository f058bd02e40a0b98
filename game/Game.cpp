/*
 * Runs the game frame by frame through two tables of screen functions, one for logic and one for
 * drawing. Initialize fills both tables, then Update and Draw each look up the entry for the
 * current State and pass it the frame's milliseconds. Update also keeps the timer for the idle
 * groans.
 */
#include "game/Game.h"

#include <cstdio>

#include "engine/QuillonController.h"
#include "engine/sound/SoundController.h"
#include "game/GameGlobals.h"
#include "game/ai/TwisterRandom.h"
#include "game/screens/GLNotification.h"

namespace gw {

ScreenFunction LogicFuncLookup[12] = {};
ScreenFunction DrawFuncLookup[12] = {};

void Game::Initialize() {
    QuillonController::getInstance()->PrintFPS(true);
    std::puts("Init");
    // An entry's position is its screen number, so both lists must keep the order of ScreenState:
    // DoMainGameLogic stands at index 6, BOARD_SCREEN.
    const ScreenFunction logic[12] = {DoSplashScreenLogic, DoMainMenuLogic,        DoNewSinglePlayerLogic,
                                      DoDifficultyLogic,   DoMultiPlayerMainLogic, DoMultiPlayerOnlineLogic,
                                      DoMainGameLogic,     DoMultiPlayerSlotDialogLogic, DoNewGameConfirmLogic,
                                      DoSettingsLogic,     DoGUIInitLogic,         DoGUIGameTypeLogic};
    const ScreenFunction draw[12] = {DoSplashScreenDraw, DoMainMenuDraw,        DoNewSinglePlayerDraw,
                                     DoDifficultyDraw,   DoMultiPlayerMainDraw, DoMultiPlayerOnlineDraw,
                                     DoMainGameDraw,     DoMultiPlayerSlotDialogDraw, DoNewGameConfirmDraw,
                                     DoSettingsDraw,     DoGUIInitDraw,         DoGUIGameTypeDraw};
    for (int i = 0; i < SCREEN_COUNT; ++i) {
        LogicFuncLookup[i] = logic[i];
        DrawFuncLookup[i] = draw[i];
    }
}

namespace {

// Guards the table lookup: a screen state outside the table would call through a wild pointer.
ScreenFunction screenEntry(const ScreenFunction (&table)[12]) {
    // Callers test for null, so a bad state or a table not yet filled just skips the screen's
    // function.
    if (State < 0 || State >= SCREEN_COUNT) return nullptr;
    return table[State];
}

}  // namespace

void Game::Update(float ms) {
    if (ScreenFunction logic = screenEntry(LogicFuncLookup)) logic(ms);
    // With music off the timer stands still and keeps the time gathered so far.
    if (!MusicOn) return;
    zombiegroandelay += ms;
    // With the starting wait of 30000 and frames of 16 ms, 1875 frames only reach the limit; the
    // 1876th passes it.
    if (zombiegroandelay > groanwait) {
        const uint32_t r = Twister.randInt(2);
        SoundController::getInstance()->PlaySound(SND_GROAN_1 + r, 1.0f, 1.0f, false);
        zombiegroandelay = 0;
        groanwait = 25000.0f + static_cast<float>(Twister.randInt(18590));
    }
}

void Game::Draw(float ms) {
    if (ScreenFunction draw = screenEntry(DrawFuncLookup)) draw(ms);
    // Drawn after the screen so that the banners lie on top.
    DrawGLNotifications(ms);
    GUIframe += 1;
}

}  // namespace gw
