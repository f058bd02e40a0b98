#pragma once
// The game's shared state, in one place: the board screen changes it on the main thread, the
// computer opponent searches a copy of `gameState` taken when its turn starts.

#include <deque>

#include "game/ai/ComputerOpponent.h"
#include "game/ai/MoveQueue.h"
#include "game/rules/CBmove.h"
#include "game/rules/GameState.h"

namespace gw {

// The board, the side to move, the move count, the king's square and the capture counters. Main
// thread only; left unchanged while computerOpponent.AIProcessing is set, until the move arrives.
extern GameState gameState;

// Moves played, oldest first; kept by the board screen. Main thread only.
extern std::deque<CBmove> moveHistory;

// Moves waiting to be animated and played; locked, shared with the computer opponent's worker.
// Cleared when a new game is set up, which also keeps a still-running search out of the new game.
extern MoveQueue moveQueue;

// The computer opponent (AIColor, AIDifficulty, AIProcessing, squareScores), handing its moves to
// moveQueue.
extern ComputerOpponent computerOpponent;

}  // namespace gw
