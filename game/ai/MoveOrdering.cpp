/*
 * Ranks root moves by score; the strict comparison gives std::sort the ordering it requires.
 */
#include "game/ai/MoveOrdering.h"

#include <algorithm>

namespace gw {

bool MovePredicate(const MoveIndex& a, const MoveIndex& b) { return a.score > b.score; }

void SortIndexes(std::vector<MoveIndex>& indexes) { std::sort(indexes.begin(), indexes.end(), MovePredicate); }

}  // namespace gw
