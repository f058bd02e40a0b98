/*
 * Runs the board frame by frame: taps become moves in moveQueue, and one queued move at a time is
 * walked, fought out and then applied to gameState. DoMainGameLogic drives it: while Animating is
 * set it advances that move, otherwise it starts the next one or asks the computer or the player
 * for one. The board itself changes in finishMove, after the animation, so until then gameState
 * still shows the position before the move. The attack and death animations are ended by
 * DrawPieces, whose clearing of the sprites' flags lets the steps here go on.
 */
#include "game/GameGlobals.h"
#include "engine/input/TouchController.h"
#include "engine/sound/SoundController.h"
#include "game/Game.h"
#include "game/ai/TwisterRandom.h"
#include "game/content/BoardSprites.h"
#include "game/rules/Captures.h"
#include "game/rules/Legality.h"
#include "game/rules/Outcome.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/Carousel.h"
#include "game/screens/OnlineTurn.h"
#include "game/sprites/Sprite.h"
#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {

// The move being animated, a copy of the one taken off the queue.
CBmove AnimMove;
int pixelsToMove = 0, pixelsMoved = 0;
// Milliseconds since the last footstep and the last unit sound, added up in DoMainGameLogic.
float footDelay = 0, unitSoundDelay = 0;
int footstep = 0;
// Set once the attack on the current victim has begun, so that it is not started again when the
// mover's attacking flag clears.
bool atcking = false;
// Index into AnimMove.kills of the next victim; it goes up as soon as the death starts, not when
// it ends.
int killcount = 0;
Sprite* toKillSprite = nullptr;

namespace {

void playCue(unsigned id) { SoundController::getInstance()->PlaySound(id, 1.0f, 1.0f, false); }

// Sprite positions count from the board's corner, not the screen's, so no 121 or 41 is taken off
// here; x 68 gives column 2.
Point2D cellOf(const Sprite* s) {
    return Point2D(static_cast<int>(s->position.x / 34.0f), static_cast<int>(s->position.y / 34.0f));
}

void moveCursorTo(const Sprite* s) {
    if (Curser && s) Curser->position = s->position;
}

// The mayor belongs to the cops.
bool isSideOf(int piece, int side) { return side == COP_SIDE ? (piece == COP || piece == MAYOR) : piece == ZOMBIE; }

// A tap on a piece of the side to move selects it, one on the other side's piece does nothing, and
// one on an empty square queues a move if the selected piece may go there. The caller has checked
// that c is on the board, as it indexes the map directly.
void handleCell(Point2D c) {
    const Tile& tile = gameState.taflMAP[c.x][c.y];
    const int turn = gameState.turn;
    if (tile.serial != -1) {
        if (!isSideOf(tile.piece, turn)) return;
        Sprite* s = GetSpriteBySerial(tile.serial);
        if (!s) return;
        SelectedSprite = s;
        kingSelected = tile.piece == MAYOR;
        if (tile.piece == ZOMBIE) DoUnitSound(true);
        else if (tile.piece == COP) DoUnitSound(false);
        moveCursorTo(s);
        return;
    }
    if (!SelectedSprite || !IsValidMove(c, SelectedSprite, kingSelected)) return;
    if (turn == ZOMBIE_SIDE) lastzombieMoved = SelectedSprite;
    else lastcopMoved = SelectedSprite;
    const Point2D from = cellOf(SelectedSprite);
    CBmove move(from, c);
    move.killCount = 0;
    move.facing = static_cast<uint8_t>(SelectedSprite->facing);
    // AnimateMoveStep finds the sprite again by this serial, since the selection is dropped below.
    move.movedSerial = static_cast<uint8_t>(SelectedSprite->serial);
    GetKills(gameState, move);
    moveQueue.push_back(move);
    SelectedSprite = nullptr;
}

void takeTouch() {
    TouchController* touches = TouchController::getInstance();
    // Set while a touch is awaited, not just when one comes; finishMove relies on it to tell the
    // player's own online move from one received.
    IsLocalMove = true;
    if (!touches->TouchReleased(Rectangle(0, 0, 480, 320))) return;
    Vector2 p;
    touches->GetTouchAtIndex(0, p);
    const Point2D c = ConvertPositionToCell(p);
    if (c.x >= 0 && c.x < BOARD_SIZE && c.y >= 0 && c.y < BOARD_SIZE) handleCell(c);
}

// Ends the animated move. A local online move is handed to OnlineLocalMoveFinished without being
// applied here; any other is played on the board, recorded and the turn passed.
void finishMove() {
    if (IsMpGame && IsLocalMove && GWMultiplayerService::isReadyToSendMoves()) {
        // The player ends the turn or takes the move back before the side changes.
        killcount = 0;
        Animating = false;
        toKillSprite = nullptr;
        atcking = false;
        SelectedSprite = nullptr;
        OnlineLocalMoveFinished();
    } else {
        domove(AnimMove);
        // The record, the count and the turn change together, because taking a move back reverses
        // all three.
        moveHistory.push_back(AnimMove);
        gameState.MoveCount += 1;
        gameState.turn = 1 - gameState.turn;
    }
    zombiesWon = CheckWin(gameState, ZOMBIE_SIDE);
    copsWon = CheckWin(gameState, COP_SIDE);
    killcount = 0;
    Animating = false;
    SelectedSprite = nullptr;
    toKillSprite = nullptr;
    atcking = false;
    const int turn = gameState.turn;
    // The turn has normally passed by now, so this asks whether the opponent of the side to move
    // has won; if not, and that side is not the computer's, a piece is selected for it.
    const bool otherWon = turn == ZOMBIE_SIDE ? copsWon : zombiesWon;
    if (!otherWon && computerOpponent.AIColor != turn) PreselectPiece(turn, true);
}

}  // namespace

// Maps a screen point to a cell of 34 pixels, or to (-1, -1) left of, right of or above the board.
// There is no lower limit on the screen and x 359 gives column 7, so callers check the result
// before using it.
Point2D ConvertPositionToCell(Vector2 p) {
    if (p.x >= 121 && p.x <= 359 && p.y >= 41)
        return Point2D(static_cast<int>((p.x - 121) / 34), static_cast<int>((p.y - 41) / 34));
    return Point2D(-1, -1);
}

// Answers 0 for up, 1 down, 2 right, 3 left, the numbers DrawPieces uses to pick an animation. Off
// a straight line the longer distance decides and a tie goes to the vertical: (2,2) to (4,3) gives
// 2, (2,2) to (3,3) gives 1.
int GetFacingDirection(Point2D from, Point2D to) {
    if (from.y == to.y) {
        if (to.x < from.x) return 3;
        if (to.x > from.x) return 2;
        return 0;
    }
    if (from.x == to.x) return to.y < from.y ? 0 : 1;
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    if (dx > dy) return to.x <= from.x ? 3 : 2;
    return to.y > from.y ? 1 : 0;
}

bool IsValidMove(Point2D target, const Sprite* piece, bool king) {
    if (!piece) return false;
    return gw::IsValidMove(gameState, target, cellOf(piece), king);
}

// Starts the next queued move unless a side has won. The capture state is not reset here:
// finishMove or ResetBoardAnimation must have cleared it.
void ExecuteQueuedMove() {
    if (zombiesWon || copsWon) return;
    CBmove next;
    if (!moveQueue.pop_front(next)) return;
    AnimMove = next;
    Animating = true;
    pixelsToMove = 0;
    pixelsMoved = 0;
}

void DoUnitSound(bool zombie) {
    if (unitSoundDelay < 1000) return;
    // Scales a 32-bit draw to the range from 0 up to 1, so about 15 calls in 100 pass. A failed
    // draw leaves the delay alone, and the next call may try again at once.
    const double draw = static_cast<double>(Twister.randInt()) * (1.0 / 4294967296.0);
    if (draw > 0.15) return;
    if (zombie) playCue(SND_GROAN_1 + Twister.randInt(2));
    else playCue(SND_GUN_COCK);
    unitSoundDelay = 0;
}

// Selects a piece for the side to move: the one it moved last if still active, otherwise one found
// on the board. With no such piece the selection stays as it was.
void PreselectPiece(int side, bool useLastMoved) {
    Sprite* last = side == ZOMBIE_SIDE ? lastzombieMoved : lastcopMoved;
    if (useLastMoved && last && last->active) {
        SelectedSprite = last;
        const Point2D c = cellOf(last);
        kingSelected = OnBoard(c.x, c.y) && gameState.taflMAP[c.x][c.y].piece == MAYOR;
        moveCursorTo(last);
        return;
    }
    Sprite* chosen = nullptr;
    bool chosenKing = false;
    // The inner break leaves just the column, so later columns replace the choice and the
    // rightmost one with a usable piece wins.
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const Tile& t = gameState.taflMAP[x][y];
            if (t.serial == -1 || !isSideOf(t.piece, side)) continue;
            if (Sprite* s = GetSpriteBySerial(t.serial)) {
                chosen = s;
                chosenKing = t.piece == MAYOR;
            }
            break;  // the topmost piece of the column
        }
    if (!chosen) return;
    SelectedSprite = chosen;
    // The king flag follows the piece selected: a zombie is never the king, so a flag left from the
    // cops' turn would let the zombies' piece move as the mayor.
    if (side == COP_SIDE) kingSelected = chosenKing;
    else kingSelected = false;
    moveCursorTo(chosen);
}

void ResetBoardAnimation() {
    pixelsToMove = pixelsMoved = 0;
    atcking = false;
    killcount = 0;
    toKillSprite = nullptr;
    AnimMove = CBmove();
}

// Advances AnimMove by one frame: first the walk, then for each victim an attack and a death, then
// finishMove. Each stage returns early and is recognised on the next call by pixelsMoved, atcking,
// toKillSprite and killcount.
void AnimateMoveStep() {
    // The origin square still holds the mover, because the board is not changed before finishMove.
    const Tile& fromTile = gameState.at(AnimMove.from);
    const bool zombie = fromTile.piece == ZOMBIE;
    const int step = zombie ? 2 : 3;
    SelectedSprite = GetSpriteBySerial(AnimMove.movedSerial);
    Sprite* mover = SelectedSprite;
    const int cells = std::abs(AnimMove.to.x - AnimMove.from.x) + std::abs(AnimMove.to.y - AnimMove.from.y);
    pixelsToMove = 34 * cells;
    if (!mover) {  // a move whose piece has no sprite is played without animation
        finishMove();
        return;
    }
    // A zombie crosses one cell in 17 steps of 2 pixels, a cop in 12 steps of 3.
    if (pixelsMoved < pixelsToMove) {
        if (!zombie && footDelay > 350) {
            playCue(footstep == 0 ? SND_COP_WALK_1 : SND_COP_WALK_2);
            footDelay = 0;
            footstep ^= 1;
        } else if (zombie && footDelay > 500) {
            playCue(footstep == 0 ? SND_ZOMBIE_WALK_1 : SND_ZOMBIE_WALK_2);
            footDelay = 0;
            footstep ^= 1;
        }
        if (AnimMove.to.x > AnimMove.from.x) {
            mover->facing = 2;
            mover->position.x += static_cast<float>(step);
        } else if (AnimMove.to.x < AnimMove.from.x) {
            mover->facing = 3;
            mover->position.x -= static_cast<float>(step);
        } else if (AnimMove.to.y < AnimMove.from.y) {
            mover->facing = 0;
            mover->position.y -= static_cast<float>(step);
        } else {
            mover->facing = 1;
            mover->position.y += static_cast<float>(step);
        }
        pixelsMoved += step;
        return;
    }
    if (AnimMove.killCount == 0) {
        finishMove();
        return;
    }
    // Waits for DrawPieces to clear the flag when the attack animation has run out.
    if (mover->attacking) return;
    if (!atcking) {
        mover->facing = GetFacingDirection(Point2D(AnimMove.to.x, AnimMove.to.y),
                                           Point2D(AnimMove.kills[killcount].x, AnimMove.kills[killcount].y));
        mover->attacking = true;
        playCue(zombie ? SND_ZOMBIE_ATTACK : SND_COP_ATTACK);
        atcking = true;
        return;
    }
    // The blow has landed: find the victim and start its death. If its square has no sprite there
    // is nothing to wait for, so the next victim follows or the move ends.
    if (!toKillSprite) {
        const Point2D victimSquare = AnimMove.kills[killcount];
        toKillSprite = OnBoard(victimSquare) ? SpriteOnSquare(victimSquare.x, victimSquare.y) : nullptr;
        if (toKillSprite && toKillSprite->active) {
            playCue(SND_DIE);
            toKillSprite->dying = true;
            if (DeathCloud) DeathCloud->position = Vector2(toKillSprite->position.x, toKillSprite->position.y + 2);
        }
        killcount += 1;
        if (!toKillSprite && killcount >= AnimMove.killCount) finishMove();
        else if (!toKillSprite) atcking = false;
        return;
    }
    // DrawPieces makes the victim inactive at the end of its death animation.
    if (toKillSprite->active) return;
    if (killcount < AnimMove.killCount) {
        toKillSprite = nullptr;
        atcking = false;
        return;
    }
    finishMove();
}

// One frame of the board. An open carousel stops everything else, and a result on display or a
// running animation stops new moves from being started.
void DoMainGameLogic(float ms) {
    if (carouselUp) {
        UpdateCarousel(ms);
        return;
    }
    footDelay += ms;
    unitSoundDelay += ms;
    for (Sprite* s : Entities) s->Update(ms);
    if (promptUP) {
        // A finished game viewed from the lobby shows its result from its first frame, before its moves
        // have come from the server. Frozen from then on, the board would show the starting position
        // under the result instead of the game being viewed (a plainly wrong board): its moves are
        // still taken, and laid out under the result.
        if (IsMpGame && gameOver) TakeOnlineMoves();
        return;
    }
    if (Animating) {
        AnimateMoveStep();
        return;
    }
    if (!moveQueue.empty()) {
        ExecuteQueuedMove();
    } else {
        const bool processing = computerOpponent.AIProcessing.load(std::memory_order_acquire);
        if (!processing && gameState.turn == computerOpponent.AIColor)
            computerOpponent.ProcessAITurn(gameState, zombiesWon || copsWon);
        // The flag is read again because ProcessAITurn may have run since the first reading;
        // touches are refused while the computer is at work.
        if (!IsMpGame && !computerOpponent.AIProcessing.load(std::memory_order_acquire) &&
            gameState.turn != computerOpponent.AIColor)
            takeTouch();
        else if (IsMpGame && GWMultiplayerService::isReadyToSendMoves() && myGame &&
                 myGame->state != GWMultiplayerGame::kFinished)
            takeTouch();
    }
    if (IsMpGame) TakeOnlineMoves();
}

}  // namespace gw
