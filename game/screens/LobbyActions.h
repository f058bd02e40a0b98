#pragma once
// What the lobby does with a slot: the texts that describe it, the action sheet that fits its state
// and the player's answer turned into a request to the multiplayer service (create, find, accept,
// reject, cancel, close, declare victory, enter or view a game), and opening a game on the board.

#include <string>

#include "sdk/multiplayer/GWMultiplayerGame.h"

namespace gw {

extern Ref<GWMultiplayerGame> SelectedGame;  // the slot an open sheet or the side selection acts on

// The game definition every online game of the game uses.
inline constexpr const char* kGameDefinition = "brainloafNormal";

// Slot texts: the status line and the versus line of a slot.
std::string BuiltTitleForSlot(const GWMultiplayerGame* game);
std::string BuildVsForSlot(const GWMultiplayerGame* game);
// The display name of a Gameweave user id; "???" while it is not known.
std::string GetOpponentName(const std::string& userId);

// Opens the sheet that fits the front slot `game` (first match: empty, challenged, waiting, finished,
// expired on the opponent's turn, in play); nothing for any other slot.
void OpenSheetForSlot(GWMultiplayerGame* game);
// The six sheets (tags 2000 to 7000), shown over a blocking cover in the key window.
void popupMPPrompt();
void popupChallengePrompt();
void popupExpiredGamePrompt();
void popupCloseGamePrompt();
void popupCancelGamePrompt();
void popupPlayGamePrompt();
// The answer to a sheet: its tag and the button's index.
void AnswerLobbySheet(int tag, int index);

// The create request of the side selection: `side` 0 zombies, 1 cops, on SelectedGame.
void CreateOnlineGame(int side);
// Opens `game` on the board screen; with `view` a finished game shows its end.
void EnterOnlineGame(GWMultiplayerGame* game, bool view);

}  // namespace gw
