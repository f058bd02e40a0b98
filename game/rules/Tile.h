#pragma once
// One square of the board and the codes of what stands on it.

#include <cstdint>

#include "engine/utility/Point2D.h"

namespace gw {

// Piece codes. The zombies are the attacking side (side 0), the cops and their king, the mayor, the
// defending side (side 1).
enum PieceCode : int32_t {
    ZOMBIE = 0,
    COP = 1,
    MAYOR = 2,
    // The four corners always, and the centre whenever the king is not on it: only the king may stop
    // there, and a zombie or cop against it is captured as against an enemy piece.
    RESTRICTED = 3,
    EMPTY = 4,
};

// Sides: `turn` holds one of these.
constexpr int ZOMBIE_SIDE = 0;
constexpr int COP_SIDE = 1;

constexpr int BOARD_SIZE = 7;
constexpr Point2D CENTRE{3, 3};

struct Tile {
    int32_t piece = EMPTY;  // a PieceCode
    int32_t serial = -1;    // serial of the sprite showing the piece; -1 when no piece stands here

    friend constexpr bool operator==(const Tile&, const Tile&) = default;
};

constexpr bool OnBoard(int x, int y) { return x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE; }
constexpr bool OnBoard(Point2D p) { return OnBoard(p.x, p.y); }

constexpr bool IsCorner(Point2D p) {
    return (p.x == 0 || p.x == BOARD_SIZE - 1) && (p.y == 0 || p.y == BOARD_SIZE - 1);
}

}  // namespace gw
