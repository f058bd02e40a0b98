#pragma once
// Checking a move that arrives from outside (an online peer's 56 bytes) before it touches the board.
// The play operations trust their move; a record with a square off the board or a capture count
// above four would make them write outside the board, and an illegal one would corrupt the game.

#include <span>

#include "game/rules/CBmove.h"
#include "game/rules/GameState.h"

namespace gw {

enum class MoveError {
    None,
    WrongSize,        // the data is not 56 bytes
    OffBoard,         // from, to or a captured square lies off the board
    TooManyKills,     // killCount above 4
    NoPiece,          // nothing that moves stands on from
    WrongSide,        // the piece on from is not of the side expected to move
    IllegalMove,      // IsValidMove refuses it
    WrongCaptures,    // the captures differ from what GetKills finds on this board
};

// A short English description of `error`, for the log.
const char* describe(MoveError error);

// Whether `move` can be played on `state`: all squares on the board, at most four captures, a piece
// on `from` (of `expectedSide` unless that is -1), a legal move, and exactly the captures the rules
// find, in the rules' order. facing, movedSerial and killSerials are not judged (the play operations
// set or ignore them). Answers MoveError::None when it can.
MoveError CheckReceivedMove(const GameState& state, const CBmove& move, int expectedSide = -1);

// Decodes an online move's data and checks it against `state` as above. On success `out` holds the
// move; on failure `out` is unchanged.
MoveError ReadReceivedMove(std::span<const uint8_t> bytes, const GameState& state, CBmove& out,
                           int expectedSide = -1);

}  // namespace gw
