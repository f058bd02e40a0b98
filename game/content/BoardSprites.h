#pragma once
// The board screen's side of the rules: a new board with a sprite for every piece, and the pair that
// plays and takes back a move on the board while moving the pieces' sprites.

#include "game/rules/CBmove.h"

namespace gw {

class Sprite;

// Sets up the starting position on gameState with new sprites (the old board's sprites are freed),
// the cursor and the death cloud; resets the board screen's flags, the move queue and history and
// the move count; `turn` becomes 0 unless an online game is shown. Needs ThemeAtlas and the frame
// tables (Game::LoadThemeContent).
void SetupBoardWithSprites();

// The first sprite of Entities with `serial`, or null.
Sprite* GetSpriteBySerial(int serial);

// Plays `move` on gameState (turn and MoveCount untouched): the sprite named by the move's own
// movedSerial goes to the target square and the captured pieces' sprites become inactive.
void domove(CBmove& move);
// Takes `move` back (the record that domove played): the mover's sprite returns to the origin and
// the captured pieces' sprites stand again, each on the square it was captured on.
void undomove(CBmove& move);

// The sprite standing on (x, y), or null.
Sprite* SpriteOnSquare(int x, int y);

}  // namespace gw
