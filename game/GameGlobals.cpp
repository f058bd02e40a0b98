#include "game/GameGlobals.h"

namespace gw {

GameState gameState;
std::deque<CBmove> moveHistory;
// Defined before the opponent, so that it is destroyed after the opponent's worker has ended.
MoveQueue moveQueue;
ComputerOpponent computerOpponent(moveQueue);

}  // namespace gw
