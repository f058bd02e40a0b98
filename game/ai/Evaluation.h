#pragma once
// The static value of a position for the side to move. Single-precision float, every sum formed in
// the order written below: the computer's choice between close moves depends on the rounding.

#include <array>

#include "game/rules/GameState.h"

namespace gw {

// The value of each square for the king, indexed like the board ([x][y]).
using SquareScores = std::array<std::array<float, BOARD_SIZE>, BOARD_SIZE>;

// 0 on the four corners, 1 on every other edge square, 2 on the 25 inner squares.
void FillSquareScores(SquareScores& squareScores);

// The weights of one side's evaluation; the last ones used are kept for inspection.
struct EvaluationWeights {
    float OFFENSIVE_FACTOR = 0.25f;
    float DEFENSIVE_FACTOR = 0.25f;
    float DISTANCE_FACTOR = 0.25f;
    float KING_MOBILITY_FACTOR = 0.25f;
};

struct SideWeights {
    EvaluationWeights WHITE;  // used when the cops are to move
    EvaluationWeights BLACK;  // used when the zombies are to move
};

// Value of `state` for the side in state.turn, m = kingMobility:
//   zombies: whitePiecesCaptured*off - kingMob*m - blackPiecesCaptured*def + squareScores[king]*dist,
//            weights (0.1, 0.1, 0.4, 0.4) when m = 0, else (0.1, 0.1, 0.4, 0.34);
//   cops:    blackPiecesCaptured*off + kingMob*m - whitePiecesCaptured*def - squareScores[king]*dist,
//            weights (0.35, 0.35, 0.0, 0.3) when m = 0, else (0.15, 0.15, 0.4, 0.3).
// The weights chosen are stored in `weights` (BLACK or WHITE) before use. kingRow and kingCol must lie
// on the board.
float evaluate(const GameState& state, const SquareScores& squareScores, SideWeights& weights);

}  // namespace gw
