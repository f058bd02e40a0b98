#pragma once
// The state the rules play on and the computer opponent searches: the board, the side to move, the
// move count, the king's square and the capture counters. The game keeps one instance (`gameState`,
// game/GameGlobals.h) that the board screen changes; a search works on a plain copy of it.

#include <type_traits>

#include "game/rules/Tile.h"

namespace gw {

struct GameState {
    Tile taflMAP[BOARD_SIZE][BOARD_SIZE];  // addressed taflMAP[x][y]
    int turn = ZOMBIE_SIDE;                // side to move
    int MoveCount = 0;                     // moves played since the start of the game
    int kingRow = 3;                       // the king's column (x)
    int kingCol = 3;                       // the king's row (y)
    int blackPiecesCaptured = 0;           // zombies captured (by the cops)
    int whitePiecesCaptured = 0;           // cops captured (by the zombies)

    Tile& at(Point2D p) { return taflMAP[p.x][p.y]; }
    const Tile& at(Point2D p) const { return taflMAP[p.x][p.y]; }

    friend bool operator==(const GameState&, const GameState&) = default;
};

// A snapshot must be a cheap, complete copy: no pointers, nothing shared with the original.
static_assert(std::is_trivially_copyable_v<GameState>);

}  // namespace gw
