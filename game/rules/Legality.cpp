#include "game/rules/Legality.h"

namespace gw {
namespace {

// Whether a square strictly between origin and destination lets the mover pass.
bool Passable(const GameState& state, int x, int y, bool isKing) {
    if (!OnBoard(x, y)) return false;
    const int code = state.taflMAP[x][y].piece;
    return code == EMPTY || (isKing && code == RESTRICTED);
}

// A piece other than the king may neither end on nor pass the centre square.
bool CrossesOrEndsOnCentre(Point2D d, Point2D o) {
    if (o.y == 3 && o.x <= 2 && d.x >= 3) return true;
    if (o.y == 3 && o.x >= 4 && d.x <= 3) return true;
    if (o.x == 3 && o.y <= 2 && d.y >= 3) return true;
    if (o.x == 3 && o.y >= 4 && d.y <= 3) return true;
    return false;
}

}  // namespace

bool IsValidMove(const GameState& state, Point2D d, Point2D o, bool isKing) {
    if (d.x != o.x && d.y != o.y) return false;
    if (!OnBoard(d)) return false;
    const int code = state.at(d).piece;
    if (code != RESTRICTED && code != EMPTY) return false;
    if (!isKing && (IsCorner(d) || CrossesOrEndsOnCentre(d, o))) return false;

    const int dx = d.x > o.x ? 1 : d.x < o.x ? -1 : 0;
    const int dy = d.y > o.y ? 1 : d.y < o.y ? -1 : 0;
    for (int x = o.x + dx, y = o.y + dy; x != d.x || y != d.y; x += dx, y += dy)
        if (!Passable(state, x, y, isKing)) return false;
    return true;
}

int Mobility_Factor(const GameState& state, int x, int y, int direction, bool isKing) {
    int dx = 0, dy = 0;
    switch (direction) {
        case 0: dx = 1; break;
        case 1: dx = -1; break;
        case 2: dy = -1; break;
        case 3: dy = 1; break;
        default: return -1;
    }
    // Walking outward, each square is a legal stop exactly when every nearer one was one (a legal
    // stop is also passable: for a piece other than the king it must be empty) and the square itself
    // may be stopped on. So one step at a time gives what IsValidMove would answer for each square.
    const Point2D origin(x, y);
    int reach = 0;
    for (int tx = x + dx, ty = y + dy; OnBoard(tx, ty); tx += dx, ty += dy) {
        const Point2D d(tx, ty);
        const int code = state.at(d).piece;
        if (code != RESTRICTED && code != EMPTY) break;
        if (!isKing && (IsCorner(d) || CrossesOrEndsOnCentre(d, origin))) break;
        ++reach;
    }
    return reach;
}

int GetMoves(const GameState& state, int side) {
    if (side != ZOMBIE_SIDE && side != COP_SIDE) return 0;
    int count = 0;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const int code = state.taflMAP[x][y].piece;
            const bool ours = side == ZOMBIE_SIDE ? code == ZOMBIE : (code == COP || code == MAYOR);
            if (!ours) continue;
            const bool isKing = code == MAYOR;
            const Point2D here(x, y);
            count += IsValidMove(state, Point2D(x, y + 1), here, isKing);
            count += IsValidMove(state, Point2D(x, y - 1), here, isKing);
            count += IsValidMove(state, Point2D(x + 1, y), here, isKing);
            count += IsValidMove(state, Point2D(x - 1, y), here, isKing);
        }
    }
    return count;
}

int kingMobility(const GameState& state) {
    int sum = 0;
    for (int direction = 0; direction < 4; ++direction)
        sum += Mobility_Factor(state, state.kingRow, state.kingCol, direction, true);
    return sum;
}

}  // namespace gw
