/*
 * Decides the result from the board alone, changing nothing. CheckWin asks about one side at a
 * time, combining a blocked opponent with the king's fate.
 */
#include "game/rules/Outcome.h"

#include "game/rules/Legality.h"

namespace gw {

bool KingCaptured(const GameState& state) {
    Point2D king(0, 0);
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y)
            if (state.taflMAP[x][y].piece == MAYOR) king = Point2D(x, y);

    static constexpr Point2D kSteps[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const Point2D step : kSteps) {
        const Point2D n(king.x + step.x, king.y + step.y);
        // The edge helps the attackers: a king on (0, 3) is captured by zombies on (1, 3), (0, 2)
        // and (0, 4).
        if (!OnBoard(n)) continue;
        const int code = state.at(n).piece;
        // One neighbour that is empty or a cop is enough to keep the king free.
        if (code != RESTRICTED && code != ZOMBIE) return false;
    }
    return true;
}

bool CheckKingEscaped(const GameState& state) {
    const int last = BOARD_SIZE - 1;
    return state.taflMAP[0][0].piece == MAYOR || state.taflMAP[last][0].piece == MAYOR ||
           state.taflMAP[0][last].piece == MAYOR || state.taflMAP[last][last].piece == MAYOR;
}

bool CheckWin(const GameState& state, int side) {
    if (side == COP_SIDE) return GetMoves(state, ZOMBIE_SIDE) == 0 || CheckKingEscaped(state);
    if (side == ZOMBIE_SIDE) return KingCaptured(state) || GetMoves(state, COP_SIDE) == 0;
    return false;
}

}  // namespace gw
