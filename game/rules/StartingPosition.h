#pragma once
// The starting position of a new game.

#include <functional>

#include "game/rules/GameState.h"

namespace gw {

// Makes the sprite that shows a piece of the starting position and answers its serial. Called once
// a piece, in board order (x from 0 to 6, and for each x, y from 0 to 6).
using PieceSpriteMaker = std::function<int(Point2D square, int piece)>;

// Sets up the starting position on `state`: every square empty, the corners restricted, eight
// zombies, four cops around the king on the centre; the king's square (3, 3); MoveCount 0; `turn`
// 0 (the zombies move first) unless `isMpGame`, where the online game decides the side to move. The
// capture counters are left as they are (a new game clears them; a restart does not).
//
// Each piece's tile gets the serial that `makeSprite` answers for it. Without a maker, serials are
// numbered 0 to 12 in board order, the numbering the board screen's sprites get, which online moves
// rely on: both peers' boards must agree.
void SetupCheckersMap(GameState& state, bool isMpGame, const PieceSpriteMaker& makeSprite = nullptr);

}  // namespace gw
