#pragma once
// A single-player game in the game's globals, enough for Game::SaveState to write it, without the
// content or a screen.

#include "game/GameGlobals.h"
#include "game/rules/StartingPosition.h"
#include "game/sprites/Sprite.h"

namespace gw::test {

// The starting position against the computer, with a board's sprites set up.
inline void setUpSinglePlayerGame() {
    ResetGameGlobals();
    SetupCheckersMap(gameState, false);
    Entities.push_back(new Sprite(nullptr, Vector2(), Vector2()));  // owned by Entities
    validResume = true;
    computerOpponent.AIColor = 5;
    computerOpponent.AIDifficulty = 2;
}

// Appends `count` moves (a zombie going to and fro) to moveHistory.
inline void addMoves(int count) {
    for (int i = 0; i < count; ++i) {
        CBmove move(Point2D{2, 0}, Point2D{2, 1 + i % 2});
        move.movedSerial = 2;
        moveHistory.push_back(move);
    }
}

}  // namespace gw::test
