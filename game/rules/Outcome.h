#pragma once
// When the game is decided. The cops win when the king reaches a corner or the zombies cannot move;
// the zombies win when the king is surrounded or the cops cannot move. There is no draw.

#include "game/rules/GameState.h"

namespace gw {

// Whether each of the king's four neighbours is off the board, a restricted square (a corner, the
// empty centre) or a zombie. The king is found by scanning the board (the last square holding code 2
// in x-then-y order counts; with no king on the board (0, 0) is looked at), not from kingRow/kingCol.
bool KingCaptured(const GameState& state);

// Whether the king (code 2) stands on one of the four corners.
bool CheckKingEscaped(const GameState& state);

// Whether `side` has won: side 1 (cops) when the zombies cannot move or else the king has escaped;
// side 0 (zombies) when the king is captured or else the cops cannot move; any other side never.
bool CheckWin(const GameState& state, int side);

}  // namespace gw
