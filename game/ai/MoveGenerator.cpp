/*
 * Lists the moves of the side to move by scanning the board and walking outward from each of its
 * pieces. Board order, direction order and distance fix the order of the list, which the search
 * relies on for repeatable answers.
 */
#include "game/ai/MoveList.h"
#include "game/rules/Captures.h"
#include "game/rules/Legality.h"

namespace gw {

void GenerateMoves(const GameState& state, MoveList& list) {
    // Mobility_Factor's directions 0 to 3, in the order moves are generated.
    static constexpr Point2D kSteps[4] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

    list.count = 0;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const int code = state.taflMAP[x][y].piece;
            const bool ours = state.turn == COP_SIDE ? (code == COP || code == MAYOR) : code == ZOMBIE;
            if (!ours) continue;
            const bool isKing = code == MAYOR;
            const Point2D from(x, y);
            for (int direction = 0; direction < 4; ++direction) {
                const Point2D step = kSteps[direction];
                const int reach = Mobility_Factor(state, x, y, direction, isKing);
                // A reach of 2 from (2, 3) in direction 2 yields (2, 2), then (2, 1); a reach of 0
                // yields nothing.
                for (int s = 1; s <= reach && list.count < MoveList::CAPACITY; ++s) {
                    CBmove& move = list.moves[list.count++];
                    move = CBmove(from, Point2D(x + step.x * s, y + step.y * s));
                    GetKills(state, move);
                }
            }
        }
    }
}

}  // namespace gw
