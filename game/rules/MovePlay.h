#pragma once
// Playing a move and taking it back. Both pairs trust their move: it must be legal on the board it
// is played on (from the move generator, IsValidMove with GetKills, or CheckReceivedMove for a move
// from a peer), and a move is taken back with the same record that played it, in reverse order.

#include "game/rules/CBmove.h"
#include "game/rules/GameState.h"

namespace gw {

// The board half shared by the search's pair and the board screen's domove/undomove: moves the
// piece and its serial, follows the king, removes the captured pieces and counts them. Sets
// move.movedSerial and move.killSerials from the board; `turn` and `MoveCount` are left alone.
void PlayOnBoard(GameState& state, CBmove& move);

// Undoes PlayOnBoard of the same record: the mover returns to move.from with move.movedSerial, the
// captured pieces come back with move.killSerials, the corners and an empty centre become restricted
// again and the capture counter drops. `turn` and `MoveCount` are left alone.
void TakeBackOnBoard(GameState& state, const CBmove& move);

// Whether `move` is a record that TakeBackOnBoard can take back from `state` without corrupting it,
// for records that come from outside the running game (a saved game's history): its squares lie on
// the board, its piece (movedSerial) stands on move.to, move.from is empty (or the centre, restricted
// again once the king has left it), the king captured nothing, and each captured square is empty,
// named once, and its serial is on no square of the board.
bool CanTakeBack(const GameState& state, const CBmove& move);

// The search's pair: PlayOnBoard / TakeBackOnBoard, then the side to move switches and MoveCount
// goes up / down by one.
void domoveAI(GameState& state, CBmove& move);
void undomoveAI(GameState& state, const CBmove& move);

}  // namespace gw
