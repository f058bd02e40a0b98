#pragma once
// The game object the engine drives. It holds no data of its own: the state lives in GameGlobals and
// the screens are plain functions gathered in two tables of twelve entries (logic and drawing),
// indexed by the current screen `State`. A screen changes the screen by assigning `State`; the
// change takes effect at the next table lookup.

#include <string>

#include "engine/GameInstance.h"

namespace gw {

using ScreenFunction = void (*)(float ms);

// The screen tables, filled by Game::Initialize (empty before).
extern ScreenFunction LogicFuncLookup[12];
extern ScreenFunction DrawFuncLookup[12];

class Game final : public GameInstance {
public:
    // Frame-rate printout on, "Init" on standard output, fills both screen tables.
    void Initialize() override;
    // Loads sounds, fonts, menu and board assets, places the buttons and restores the saved game;
    // only once a process (`loaded`).
    void LoadContent() override;
    // The current screen's logic, then the idle groans.
    void Update(float ms) override;
    // The current screen's drawing, then the in-game banners; counts the frame in GUIframe.
    void Draw(float ms) override;
    // Releases nothing: content lives for the process.
    void UnloadContent() override {}
    // Everything the game draws goes through the texture controller.
    bool drawsOnlyThroughTextureController() const override { return true; }

    // Builds the animation frame tables from the board atlas and, with `newBoard`, sets up a new
    // board with its sprites; then preselects a piece for a human side to move.
    static void LoadThemeContent(bool newBoard);

    // Writes the single-player game to the Documents file "singlePlayer.data" (nothing online, and
    // nothing before a board has been set up), atomically. The moves written leave moveHistory once
    // the file holds them; when the write fails the history and the old file stay as they were and
    // the log gives the reason.
    static void SaveState();
    // Reads it back; sets saveGamePresent. A file that is not a whole, sound saved game is refused
    // with a logged reason and leaves a new game on the board.
    static void LoadState();

    // The multiplayer service has sent every queued move / has failed to send them (`status`: the
    // server's answer, 255 for none): the board screen's online half takes the outcome of the upload.
    // A game that holds all the moves it can takes no more: the player is told so, and the board is
    // his again, so that he can end the game from its menu.
    static void SuccessfulSend();
    static void FailedSend(unsigned status);
};

// Frees the loaded content (atlases, fonts, textures' references) and clears `loaded`; for tests and
// the end of the process, before the GL context goes.
void UnloadGameContent();

// Screens: logic and draw entries (each takes the frame's milliseconds).
void DoSplashScreenLogic(float ms);
void DoSplashScreenDraw(float ms);
void DoMainMenuLogic(float ms);
void DoMainMenuDraw(float ms);
void DoNewSinglePlayerLogic(float ms);
void DoNewSinglePlayerDraw(float ms);
void DoDifficultyLogic(float ms);
void DoDifficultyDraw(float ms);
void DoMultiPlayerMainLogic(float ms);
void DoMultiPlayerMainDraw(float ms);
void DoMultiPlayerOnlineLogic(float ms);
void DoMultiPlayerOnlineDraw(float ms);
void DoMainGameLogic(float ms);
void DoMainGameDraw(float ms);
void DoMultiPlayerSlotDialogLogic(float ms);
void DoMultiPlayerSlotDialogDraw(float ms);
void DoNewGameConfirmLogic(float ms);
void DoNewGameConfirmDraw(float ms);
void DoSettingsLogic(float ms);
void DoSettingsDraw(float ms);
void DoGUIInitLogic(float ms);
void DoGUIInitDraw(float ms);
void DoGUIGameTypeLogic(float ms);
void DoGUIGameTypeDraw(float ms);

// Loads the menu atlas, the title pictures and music, places the menu buttons and reads the settings.
void LoadMenuAssets();

// Queues an in-game banner, drawn over every screen after the ones before it.
void AddGLNotification(const std::string& text);

}  // namespace gw
