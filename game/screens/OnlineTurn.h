#pragma once
// The board screen's online half: taking the opponent's moves from the multiplayer service (the
// catch-up of a game's earlier moves at once, then one move a frame, animated), the end-of-turn and
// surrender prompts, handing a finished turn's 56 bytes to the active game, and the outcome of the
// upload. Every received move is checked against the board before it touches it; one that does not
// fit is refused, logged and reported in an in-game banner, and nothing of it is played.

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

// The prompts (a cover view tagged 5555 under an action sheet in the key window).
void popupEndTurnPrompt();
void popupSurrenderPrompt();
void DoSendMovePrompt();
void DoSendErrorPrompt();
// The answers, as the prompts' handler gives them (index: the sheet's button index).
void AnswerEndTurnPrompt(bool endTurn);
void AnswerSurrenderPrompt(bool surrender);

// The multiplayer service has sent every queued move / has failed to send them (`status`: the
// server's answer, 255 for none). A game that holds all the moves it can takes no more: the player is
// told so, and the board is his again, so that he can end the game from its menu.
void OnlineSendSucceeded();
void OnlineSendFailed(unsigned status);

// The title of the alert that tells the player his game can take no more moves.
inline constexpr const char* kGameFullText =
    "This Game Cannot Go On\nIt has reached the most moves a game may hold. Surrender from the menu to end it.";

// Seconds the upload alert stays after a successful send before the board goes on.
inline constexpr double kSendAlertHold = 1.0;

}  // namespace gw
