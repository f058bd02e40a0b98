/*
 * Scores a position for the side to move from captures, the king's freedom and the king's square.
 * FillSquareScores prepares the table that evaluate reads, and evaluate picks its weights by side
 * and by whether the king can move at all.
 */
#include "game/ai/Evaluation.h"

#include <cfloat>

#include "game/rules/Legality.h"

// The computer's choices depend on each value being rounded to float at every step.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in float");

namespace gw {

void FillSquareScores(SquareScores& squareScores) {
    const int last = BOARD_SIZE - 1;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const bool edgeX = x == 0 || x == last;
            const bool edgeY = y == 0 || y == last;
            // On the 7 by 7 board (0, 0) gets 0, (0, 3) gets 1 and (3, 3) gets 2.
            squareScores[x][y] = edgeX && edgeY ? 0.0f : edgeX || edgeY ? 1.0f : 2.0f;
        }
    }
}

float evaluate(const GameState& state, const SquareScores& squareScores, SideWeights& weights) {
    const int m = kingMobility(state);
    const float mobility = static_cast<float>(m);
    const float kingSquare = squareScores[state.kingRow][state.kingCol];
    const float whiteCaptured = static_cast<float>(state.whitePiecesCaptured);
    const float blackCaptured = static_cast<float>(state.blackPiecesCaptured);

    if (state.turn == COP_SIDE) {
        EvaluationWeights& w = weights.WHITE;
        // A king that cannot move has distance weight 0, so its square then counts for nothing.
        w = m == 0 ? EvaluationWeights{0.35f, 0.35f, 0.0f, 0.3f} : EvaluationWeights{0.15f, 0.15f, 0.4f, 0.3f};
        // With 2 black and 1 white captured, m = 3 and the king on an inner square: 0.3 + 0.9 -
        // 0.15 - 0.8 = 0.25.
        return blackCaptured * w.OFFENSIVE_FACTOR + w.KING_MOBILITY_FACTOR * mobility -
               whiteCaptured * w.DEFENSIVE_FACTOR - kingSquare * w.DISTANCE_FACTOR;
    }
    EvaluationWeights& w = weights.BLACK;
    w = m == 0 ? EvaluationWeights{0.1f, 0.1f, 0.4f, 0.4f} : EvaluationWeights{0.1f, 0.1f, 0.4f, 0.34f};
    return whiteCaptured * w.OFFENSIVE_FACTOR - w.KING_MOBILITY_FACTOR * mobility -
           blackCaptured * w.DEFENSIVE_FACTOR + kingSquare * w.DISTANCE_FACTOR;
}

}  // namespace gw
