#pragma once
// The board screen (screen 6): the logic that turns taps into moves, animates them with their cues
// and captures, plays them and tests for a win, starting the computer's turn when it is to move;
// and the drawing of the board, the pieces, the buttons, the end-of-game overlay, the fade and the
// retry screen.

#include "engine/utility/Point2D.h"
#include "engine/utility/Vector2.h"
#include "game/rules/CBmove.h"
#include "game/screens/MenuButton.h"

namespace gw {

class Sprite;

extern CBmove AnimMove;         // the move being animated
extern int pixelsToMove, pixelsMoved;
extern float footDelay, unitSoundDelay;
extern int footstep;
extern bool atcking;
extern int killcount;
extern Sprite* toKillSprite;
extern float fadetowin;         // ms the end-of-game overlay has been up
extern float alphaFade2;        // the highlight's pulse, 0 to 255
extern bool fadeReverse2;

extern MenuButton mainMenu, undoButton, playagain, retrymainmenu;

// The cell under screen point `p`, or (-1, -1) left of, right of or above the board. Points right
// of or below the board may give a column or row of 7 or more: callers check the range.
Point2D ConvertPositionToCell(Vector2 p);
// The facing (0 north, 1 south, 2 east, 3 west) of a piece on `from` looking at `to`.
int GetFacingDirection(Point2D from, Point2D to);
// Whether the piece `piece` (its cell taken from its position) may move to `target`.
bool IsValidMove(Point2D target, const Sprite* piece, bool king);
// Takes the front of moveQueue into AnimMove and starts animating it, unless a side has won.
void ExecuteQueuedMove();
// The selection cue of a zombie (`zombie`) or a cop, at most once a second and then only by chance.
void DoUnitSound(bool zombie);
// Selects a piece of `side` for the player: the last one it moved by touch when still on the board,
// else the topmost piece of the rightmost column holding one (with `useLastMoved` clear, always the
// scan). The cursor moves to it.
void PreselectPiece(int side, bool useLastMoved);
// Clears the animation state of the board screen (a new board).
void ResetBoardAnimation();
// Plays one frame of the move animation; for tests and the logic step.
void AnimateMoveStep();

// The board's drawing of the pieces: walking, attacking and dying animations, and the death cloud.
void DrawPieces();
// The drawing order of the board's sprites: a sprite higher on the screen (smaller y) comes first,
// so the rows further down overlap the rows above them.
bool SpriteSortPredicate(Sprite* a, Sprite* b);

}  // namespace gw
