#pragma once
// Which pieces a move captures.

#include "game/rules/CBmove.h"
#include "game/rules/GameState.h"

namespace gw {

// Appends the captures of `move` to move.kills, raising move.killCount; to be called before the
// move is played, while the mover still stands on move.from. A zombie or cop captures each enemy
// zombie or cop next to move.to whose far side holds a piece of the mover's kind (a cop, never the
// king, for the cops) or a restricted square (a corner, the empty centre). The king captures nothing
// and is never captured this way. Neighbours are looked at toward x - 1, x + 1, y - 1, y + 1.
// `move.from` and `move.to` must be on the board. Nothing is appended once killCount reaches 4.
void GetKills(const GameState& state, CBmove& move);

}  // namespace gw
