#pragma once
// The menu buttons placed by LoadMenuAssets and the state of the plain menu screens.

#include <string>

#include "game/screens/MenuButton.h"

class SpriteFont;

namespace gw {

extern MenuButton resume, newgame, settings, leaderboard, help, multiplayer, arrowForward, arrowBack, settingsBack,
    mponlineBack, confirmResumeGame, confirmNewGame, playlist, singleplayergame, multiplayergame;
extern float alphaFade;      // the start prompt's opacity, 0 to 255
extern int incrementAlpha;
extern bool fadeReverse;
extern int helpIndex;        // help page shown, 0 to 2
extern bool HotseatConfirm;  // the confirmation was reached from the hotseat button

// Draws `text` in white centred on the screen at `y`; nothing without a font.
void DrawCentredText(SpriteFont* font, const std::string& text, int y);
// The side selection's picture in the open batch: the two sides, the chosen one lit, "Select Side".
void DrawSideSelection();
// A released touch on a side's area chooses that side (selectedThemeColor).
void TakeSideTap();

// Starts a new game of two players on this device and shows the board.
void StartHotseatGame();

}  // namespace gw
