#include "game/ai/Search.h"

#include <algorithm>

#include "game/rules/MovePlay.h"
#include "game/rules/Outcome.h"

namespace gw {

Search::Search(const GameState& snapshot, const SquareScores& squareScores, int AIDifficulty)
    : state_(snapshot), squareScores_(squareScores), AIDifficulty_(AIDifficulty) {
    Indexes.reserve(MoveList::CAPACITY);
}

float Search::evaluate() { return gw::evaluate(state_, squareScores_, weights_); }

float Search::minimaxValue(int depth, float alpha, float beta) {
    ++nodes_;
    // A decided position: the game ends here whatever the depth.
    if (CheckWin(state_, COP_SIDE)) return state_.turn == COP_SIDE ? POSITIVE_INFINITY : NEGATIVE_INFINITY;
    if (CheckWin(state_, ZOMBIE_SIDE)) return state_.turn == COP_SIDE ? NEGATIVE_INFINITY : POSITIVE_INFINITY;
    if (depth == 0) return evaluate();

    MoveList moves;
    GenerateMoves(state_, moves);
    float best = NEGATIVE_INFINITY;
    for (int i = 0; i < moves.count; ++i) {
        CBmove& move = moves.moves[i];
        domoveAI(state_, move);
        const float value = -minimaxValue(depth - 1, -beta, -alpha);
        undomoveAI(state_, move);
        best = std::max(best, value);
        if (best >= beta) break;  // the opponent will not allow this line
        alpha = std::max(alpha, best);
    }
    return best;
}

CBmove Search::GetAIMove(int /*side*/) {
    GenerateMoves(state_, GMoves);
    if (GMoves.count == 0) return CBmove();  // a decided position; never searched by the game
    AISearching = true;
    Indexes.clear();
    for (int i = 0; i < GMoves.count; ++i) Indexes.push_back(MoveIndex{0.0f, i});

    // Set once: later iterations keep the window the earlier ones narrowed.
    const float beta = POSITIVE_INFINITY;
    float alpha = NEGATIVE_INFINITY;
    float best = NEGATIVE_INFINITY;

    for (int depth = 0; AISearching; ++depth) {
        if (depth >= AIDifficulty_) AISearching = false;  // the last iteration

        for (MoveIndex& entry : Indexes) {
            CBmove& move = GMoves.moves[entry.index];
            ++nodes_;
            domoveAI(state_, move);
            const float score = -minimaxValue(depth, -beta, -alpha);
            undomoveAI(state_, move);
            best = std::max(best, score);
            entry.score = score;

            if (best >= beta || best == POSITIVE_INFINITY) {  // a winning move: play it
                AISearching = false;
                break;
            }
            alpha = std::max(alpha, best);
            if (!AISearching) break;  // the last iteration searches only the best move so far
        }
        // Only a completed, non-final iteration reorders the moves for the next one.
        if (AISearching) SortIndexes(Indexes);
    }

    SortIndexes(Indexes);
    return GMoves.moves[Indexes.front().index];
}

}  // namespace gw
