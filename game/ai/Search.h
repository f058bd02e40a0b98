#pragma once
// The computer opponent's search: iterative deepening over a negamax search with alpha-beta cut-offs.
// It plays moves on its own copy of the game state and takes them back in place; it draws no random
// numbers, so a position always gets the same answer.

#include <cstdint>
#include <vector>

#include "game/ai/Evaluation.h"
#include "game/ai/MoveList.h"
#include "game/ai/MoveOrdering.h"
#include "game/rules/GameState.h"

namespace gw {

constexpr float NEGATIVE_INFINITY = -65536.0f;  // the value of a lost position
constexpr float POSITIVE_INFINITY = 65536.0f;   // the value of a won position

class Search {
public:
    // Searches a copy of `snapshot`; `AIDifficulty` is the depth setting (2 in the game).
    Search(const GameState& snapshot, const SquareScores& squareScores, int AIDifficulty);

    // The move the side in `turn` should play. `side` is the side the computer plays; it is always
    // the side in `turn` and is not otherwise used. The position must not be decided (CheckWin false
    // for both sides), so that it has at least one legal move. Iterations deepen from 0 to
    // AIDifficulty, each searching the root moves in the order the previous one scored them; the
    // last searches only the best move so far. An immediate win ends the search at once. Answers the
    // root move with the highest stored score, with movedSerial and killSerials filled from the board.
    // A position without a legal move answers a default CBmove (from and to (0, 0)).
    CBmove GetAIMove(int side);

    // Negamax value of the current position for the side to move, looking `depth` plies ahead within
    // the window (alpha, beta): POSITIVE_INFINITY / NEGATIVE_INFINITY for a won / lost position,
    // evaluate() at depth 0. Leaves the position as it found it.
    float minimaxValue(int depth, float alpha, float beta);

    // Static value of the current position for the side to move.
    float evaluate();

    const GameState& position() const { return state_; }
    // The root moves and their order and scores after GetAIMove.
    const MoveList& rootMoves() const { return GMoves; }
    const std::vector<MoveIndex>& rootOrder() const { return Indexes; }
    const SideWeights& weights() const { return weights_; }
    // Positions visited: each root move played and each minimaxValue call.
    uint64_t nodes() const { return nodes_; }

private:
    // The root's window and best score. Set once a search, not once an iteration.
    struct RootWindow {
        float alpha = NEGATIVE_INFINITY;
        float beta = POSITIVE_INFINITY;
        float best = NEGATIVE_INFINITY;
    };

    // Plays `move`, answers the negated value of the position after it searched `depth` plies deep
    // within (alpha, beta), takes the move back.
    float valueAfter(CBmove& move, int depth, float alpha, float beta);
    // One iteration of the deepening: scores the root moves in their current order until a winning
    // move is found or, in the last iteration, after the first.
    void searchRootMoves(int depth, RootWindow& window);

    GameState state_;
    SquareScores squareScores_;
    int AIDifficulty_;
    SideWeights weights_;

    MoveList GMoves;                 // the root moves
    std::vector<MoveIndex> Indexes;  // the order in which root moves are searched
    bool AISearching = false;        // iterative deepening goes on while set
    uint64_t nodes_ = 0;
};

}  // namespace gw
