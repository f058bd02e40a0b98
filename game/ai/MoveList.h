#pragma once
// Generating every legal move of the side to move.

#include "game/rules/CBmove.h"
#include "game/rules/GameState.h"

namespace gw {

// The moves of one position. No position has more than 96 legal moves (8 zombies, at most 12
// squares each along their row and column), so 100 entries suffice; one list lives on the stack of
// each level of the search, nothing is allocated.
struct MoveList {
    static constexpr int CAPACITY = 100;
    CBmove moves[CAPACITY];
    int count = 0;

    const CBmove* begin() const { return moves; }
    const CBmove* end() const { return moves + count; }
};

// Replaces `list` with the legal moves of the side in state.turn (0: the zombies; 1: the cops and the
// king), each with its captures from GetKills on the unchanged board and killCount, facing and
// movedSerial otherwise 0. Order: squares x from 0 to 6 and for each x y from 0 to 6; for each piece
// the directions x + 1, x - 1, y - 1, y + 1, and in each the nearest target first. A board holding
// more pieces than a game can have keeps only the first 100 moves.
void GenerateMoves(const GameState& state, MoveList& list);

}  // namespace gw
