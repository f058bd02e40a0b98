/*
 * Looks at the four neighbours of a move's target and records each enemy held between the target
 * and a matching square beyond it.
 */
#include "game/rules/Captures.h"

namespace gw {

void GetKills(const GameState& state, CBmove& move) {
    const int mover = state.at(move.from).piece;
    if (mover == MAYOR) return;
    const int enemy = mover == COP ? ZOMBIE : COP;
    const int friendly = mover == COP ? COP : ZOMBIE;

    static constexpr Point2D kSteps[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const Point2D step : kSteps) {
        const Point2D n(move.to.x + step.x, move.to.y + step.y);
        const Point2D beyond(n.x + step.x, n.y + step.y);
        // Moving to (1, 3), the neighbour (0, 3) has (-1, 3) beyond it: the board's edge never
        // helps to capture.
        if (!OnBoard(n) || !OnBoard(beyond)) continue;
        const int anvil = state.at(beyond).piece;
        if (state.at(n).piece == enemy && (anvil == RESTRICTED || anvil == friendly) &&
            move.killCount < CBmove::MAX_KILLS) {
            move.kills[move.killCount] = n;
            ++move.killCount;
        }
    }
}

}  // namespace gw
