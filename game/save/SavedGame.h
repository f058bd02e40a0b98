#pragma once
// The saved single-player game: the file "singlePlayer.data" in Documents, little-endian, no header:
//
//   validResume  1 byte    1: a game follows; 0: nothing follows
//   board        49 x 8    taflMAP in board order (x outer, y inner): piece int32, serial int32
//   AIColor      int32     game mode (0, 1 or 5)
//   turn         int32     side to move
//   AIDifficulty int32     search depth setting
//   count        1 byte    moves that follow
//   moves        count x 56  the most recent moves, oldest first, raw CBmove records
//   MoveCount    int32
//
// Reading checks everything a later step relies on: the file comes from outside and a bad value
// (a piece code out of range, a serial with no sprite, a huge search depth) would crash the board
// or make the computer's search run forever.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/rules/CBmove.h"
#include "game/rules/Tile.h"

namespace gw {

struct SavedGame {
    bool validResume = false;
    Tile board[BOARD_SIZE][BOARD_SIZE];
    int32_t AIColor = 0;
    int32_t turn = 0;
    int32_t AIDifficulty = 2;
    std::vector<CBmove> moves;  // oldest first, at most 255
    int32_t MoveCount = 0;
};

// The deepest search a saved game may ask for; the game plays at 2. A larger depth would make the
// computer's search run for hours on the player's first turn. Any depth up to it is taken as it
// stands: 0 and below make a single iteration that searches the first generated move only.
constexpr int32_t MAX_SAVED_DIFFICULTY = 4;
// Serials of the pieces' sprites on a board: 0 to 12.
constexpr int32_t PIECE_SERIALS = 13;

// The file's bytes for `game`: only the first byte when validResume is clear. At most 255 moves are
// written (the most recent ones).
std::vector<uint8_t> EncodeSavedGame(const SavedGame& game);

// Reads a saved game. Answers false with a reason in `error` (may be null), leaving `out` in an
// unspecified state, when the bytes are not a complete, consistent saved game: a first byte other
// than 0 or 1, a file that ends early or runs on past its end, a piece code or serial out of range,
// a serial used twice or naming the wrong kind of piece, not exactly one king, a mode or side out of
// range, a depth above MAX_SAVED_DIFFICULTY, a move off the board or with more than four captures, a
// negative move count.
bool DecodeSavedGame(std::span<const uint8_t> bytes, SavedGame& out, std::string* error);

}  // namespace gw
