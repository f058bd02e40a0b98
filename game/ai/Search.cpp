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
        best = std::max(best, valueAfter(moves.moves[i], depth - 1, alpha, beta));
        if (best >= beta) break;  // the opponent will not allow this line
        alpha = std::max(alpha, best);
    }
    return best;
}

float Search::valueAfter(CBmove& move, int depth, float alpha, float beta) {
    domoveAI(state_, move);
    const float value = -minimaxValue(depth, -beta, -alpha);
    undomoveAI(state_, move);
    return value;
}

void Search::searchRootMoves(int depth, RootWindow& window) {
    for (MoveIndex& entry : Indexes) {
        ++nodes_;
        const float score = valueAfter(GMoves.moves[entry.index], depth, window.alpha, window.beta);
        window.best = std::max(window.best, score);
        entry.score = score;

        if (window.best >= window.beta || window.best == POSITIVE_INFINITY) {  // a winning move: play it
            AISearching = false;
            return;
        }
        window.alpha = std::max(window.alpha, window.best);
        if (!AISearching) return;  // the last iteration searches only the best move so far
    }
}

CBmove Search::GetAIMove(int /*side*/) {
    GenerateMoves(state_, GMoves);
    if (GMoves.count == 0) return CBmove();  // a decided position; never searched by the game
    AISearching = true;
    Indexes.clear();
    for (int i = 0; i < GMoves.count; ++i) Indexes.push_back(MoveIndex{0.0f, i});

    RootWindow window;  // set once: later iterations keep the window the earlier ones narrowed
    for (int depth = 0; AISearching; ++depth) {
        if (depth >= AIDifficulty_) AISearching = false;  // the last iteration
        searchRootMoves(depth, window);
        // Only a completed, non-final iteration reorders the moves for the next one.
        if (AISearching) SortIndexes(Indexes);
    }

    SortIndexes(Indexes);
    return GMoves.moves[Indexes.front().index];
}

}  // namespace gw
