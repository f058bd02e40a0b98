#pragma once
// The board screen's online half: taking the opponent's moves from the multiplayer service (the
// catch-up of a game's earlier moves at once, then one move a frame, animated), the end-of-turn and
// surrender prompts, handing a finished turn's 56 bytes to the active game, and the outcome of the
// upload. Every received move is checked against the board before it touches it; one that does not
// fit is logged and reported in an in-game banner, and nothing of it is played: the board is not the
// server's, so the game is laid out again from the server's moves (once for each such move: one that
// does not fit the server's own position either is the opponent's fault and is left out). A turn the
// server refuses takes the board back to the server's position, and the player is told once that
// position is known, unless the game has ended meanwhile: its end then shows as any other.

#include "platform/foundation/Object.h"
#include "sdk/multiplayer/GWMultiplayerGame.h"

namespace gw {

class AlertView;

extern Ref<GWMultiplayerGame> myGame;  // the active online game; none outside one
extern Ref<AlertView> sendalert;       // the upload alert while it is shown

// The text of the banner that reports a refused move.
inline constexpr const char* kRefusedMoveText = "Your opponent sent a move that cannot be played";

// Online intake, once a logic frame of an online game.
void TakeOnlineMoves();
// A local move has been played on the board in an online game: pause the frame loop and ask.
void OnlineLocalMoveFinished();

// The prompts (a cover view tagged 5555 under an action sheet, on the view of the application
// delegate's view controller, appViewController).
void popupEndTurnPrompt();
void popupSurrenderPrompt();
void DoSendMovePrompt();
void DoSendErrorPrompt();
// One of the board's alerts is up; the end of an online game waits for it.
bool BoardAlertUp();
// The answers, as the prompts' handler gives them (index: the sheet's button index). "End Turn" hands
// the turn to the service, or, when it cannot take it now (the game ended meanwhile, the turn is no
// longer the player's), tells the player at once and takes the move back: an ended game then ends on
// the board with its result, another is laid out again from the server's moves.
void AnswerEndTurnPrompt(bool endTurn);
void AnswerSurrenderPrompt(bool surrender);

// Lays the online game on the board out anew: a fresh board, and the moves the server has, from the
// first. Nothing outside the board screen of an online game.
void ReloadOnlineGame();
// The multiplayer service has refilled the slots from the lobby.
void OnlineLobbyUpdated();

// The title of the alert that tells the player the server did not take his turn.
inline constexpr const char* kTurnRefusedText =
    "Turn Not Accepted\nThe server did not take your turn. The board shows the game as the server has it.";

// The title of the alert that tells the player his turn could not be sent: the game takes no move from
// him now (it is no longer his turn, say).
inline constexpr const char* kTurnNotSentText =
    "Turn Not Sent\nThe game takes no move from you now. The board shows the game as the server has it.";

// The title of the alert that tells the player his game can take no more moves.
inline constexpr const char* kGameFullText =
    "This Game Cannot Go On\nIt has reached the most moves a game may hold. Surrender from the menu to end it.";

// Seconds the upload alert stays after a successful send before the board goes on (the main thread
// waits them out).
inline constexpr double kSendAlertHold = 1.0;

}  // namespace gw
