#pragma once
// The order in which the root moves are searched: each iteration of the deepening sorts them by the
// score the previous one gave them, best first.

#include <vector>

namespace gw {

struct MoveIndex {
    float score = 0.0f;  // the root move's latest score
    int index = 0;       // its position in the root move list
};

// Descending by score: a.score > b.score.
bool MovePredicate(const MoveIndex& a, const MoveIndex& b);

// Sorts best first. Not stable: equally scored moves end in whatever order the sort leaves, which is
// the same for the same input, so the search stays deterministic.
void SortIndexes(std::vector<MoveIndex>& indexes);

}  // namespace gw
