#pragma once
// What the lobby does with a slot: the texts that describe it, the action sheet that fits its state
// and the player's answer turned into a request to the multiplayer service (create, find, accept,
// reject, cancel, close, declare victory, enter or view a game), and opening a game on the board.

#include <map>
#include <set>
#include <string>

#include "sdk/multiplayer/GWMultiplayerGame.h"
#include "sdk/services/GWUser.h"

namespace gw {

extern Ref<GWMultiplayerGame> SelectedGame;  // the slot an open sheet or the side selection acts on
// The friend chosen to be challenged by the next create request; null: none.
extern Ref<GWUser> challengeSelected;

// The game definition every online game of the game uses.
inline constexpr const char* kGameDefinition = "brainloafNormal";

// Slot texts: the status line and the versus line of a slot.
std::string BuiltTitleForSlot(const GWMultiplayerGame* game);
std::string BuildVsForSlot(const GWMultiplayerGame* game);
// The cache of opponent names by user id, kept for the process.
extern std::map<std::string, std::string> Names;
// The user ids whose name lookup is under way.
extern std::set<std::string> NameLookups;
// The display name of a Gameweave user id; "???" while it is not known, and then a lookup at the user
// service starts (one at a time a player; after a failed one, the next call starts another), whose
// answer reaches _notify's GetGWUserData.
std::string GetOpponentName(const std::string& userId);

// Opens the sheet that fits the front slot `game` (first match: empty, challenged, waiting, finished,
// expired on the opponent's turn, in play); nothing for any other slot.
void OpenSheetForSlot(GWMultiplayerGame* game);
// The six sheets (tags 2000 to 7000), answered by _notify, shown over a blocking view on the view of the
// application delegate's view controller (appViewController).
void popupMPPrompt();
void popupChallengePrompt();
void popupExpiredGamePrompt();
void popupCloseGamePrompt();
void popupCancelGamePrompt();
void popupPlayGamePrompt();
// The answer to a sheet: its tag and the button's index.
void AnswerLobbySheet(int tag, int index);

// The create request of the side selection: `side` 0 zombies, 1 cops, on SelectedGame; with a chosen
// friend the game is made as a challenge to them, and the friend is forgotten.
void CreateOnlineGame(int side);
// Opens `game` on the board screen; with `view` a finished game shows its end.
void EnterOnlineGame(GWMultiplayerGame* game, bool view);
// Tells the lobby that `game` has finished: a game whose victory the player declared is closed now
// (closing a game still in play would forfeit it, so the close waits for the finish).
void OnlineGameFinished(GWMultiplayerGame* game);

}  // namespace gw
