#include "game/content/BoardSprites.h"

#include "game/GameGlobals.h"
#include "game/content/ThemeFrames.h"
#include "game/rules/MovePlay.h"
#include "game/rules/StartingPosition.h"
#include "game/screens/BoardScreen.h"
#include "game/sprites/Sprite.h"

namespace gw {

namespace {

// Which zombie look a starting square gives (a zombie keeps it for the whole game).
int zombieSet(Point2D square) {
    const int x = square.x, y = square.y;
    if ((x == 2 && y == 0) || (x == 6 && y == 2)) return 0;
    if ((x == 0 && y == 4) || (x == 4 && y == 0)) return 1;
    if ((x == 0 && y == 2) || (x == 2 && y == 6)) return 2;
    return 3;
}

void addFigure(Sprite& s, const FigureFrames& f, const int* walkDelays, const int* atkDelays, const int* dieDelays) {
    s.AddAnimation(0, 4, f.northWalk, walkDelays, false);
    s.AddAnimation(1, 4, f.southWalk, walkDelays, false);
    s.AddAnimation(3, 4, f.westWalk, walkDelays, false);
    s.AddAnimation(2, 4, f.westWalk, walkDelays, true);
    s.AddAnimation(4, 3, f.northAttack, atkDelays, false);
    s.AddAnimation(5, 3, f.southAttack, atkDelays, false);
    s.AddAnimation(7, 3, f.westAttack, atkDelays, false);
    s.AddAnimation(6, 3, f.westAttack, atkDelays, true);
    s.AddAnimation(8, 8, f.death, dieDelays, false);
}

int makePieceSprite(Point2D square, int piece) {
    const Vector2 position(34.0f * static_cast<float>(square.x), 34.0f * static_cast<float>(square.y));
    auto* s = new Sprite(ThemeAtlas, position, piece == ZOMBIE ? Vector2(120, 26) : Vector2(119, 26));
    ThemeFrames& t = themeFrames;
    if (piece == MAYOR) {
        s->AddAnimation(0, 4, t.northwalkmayor, walkdelayscop, false);
        s->AddAnimation(1, 4, t.southwalkmayor, walkdelayscop, false);
        s->AddAnimation(3, 4, t.westwalkmayor, walkdelayscop, false);
        s->AddAnimation(2, 4, t.westwalkmayor, walkdelayscop, true);
    } else if (piece == COP) {
        const int set = square.x == 3 ? 1 : 0;  // (3,2) and (3,4) wear the second uniform
        addFigure(*s, t.cop(set), walkdelayscop, copatkdelays, diecopdelays);
    } else {
        addFigure(*s, t.zombie(zombieSet(square)), walkdelayszom, zomatkdelays, zomdeathdelays);
    }
    Entities.push_back(s);
    return s->serial;
}

void placeSprite(int serial, Point2D square) {
    if (Sprite* s = GetSpriteBySerial(serial))
        s->position = Vector2(34.0f * static_cast<float>(square.x), 34.0f * static_cast<float>(square.y));
}

}  // namespace

void SetupBoardWithSprites() {
    // The old board's sprites go with it: nothing else holds them once the pointers below are reset,
    // so left undeleted every new board would leak a whole set of sprites for the rest of the process.
    for (Sprite* s : Entities) delete s;
    Entities.clear();
    Curser = DeathCloud = SelectedSprite = lastzombieMoved = lastcopMoved = nullptr;
    CurrentSerial = 0;
    SetupCheckersMap(gameState, IsMpGame, makePieceSprite);
    Curser = new Sprite(ThemeAtlas, Vector2(0, 0), Vector2(119, 38));
    Curser->AddAnimation(0, 2, themeFrames.curserframes, curserdelay, false);
    DeathCloud = new Sprite(ThemeAtlas, Vector2(0, 0), Vector2(119, -11));
    DeathCloud->AddAnimation(0, 7, themeFrames.deathcloudframes, deathclouddelays, false);
    DeathCloud->active = false;
    Entities.push_back(Curser);
    Entities.push_back(DeathCloud);
    IsLocalMove = zombiesWon = copsWon = promptUP = Animating = retryScreenUp = iWon = gameOver = preprocess = false;
    mpMoveCount = endTurnMoves = 0;
    fadetowin = 0;
    // A king flag left from the last board would make the new board's first selected piece move as
    // the king (onto corners, through the centre): a plainly wrong move.
    kingSelected = false;
    moveHistory.clear();
    moveQueue.clear();
    gameState.MoveCount = 0;
    gameState.kingRow = gameState.kingCol = 3;
    // A move animating when the board was replaced would go on with a victim sprite freed above (a
    // crash) and a move of the old board: its animation state goes with the board.
    ResetBoardAnimation();
}

Sprite* GetSpriteBySerial(int serial) {
    for (Sprite* s : Entities)
        if (s->serial == serial) return s;
    return nullptr;
}

Sprite* SpriteOnSquare(int x, int y) {
    if (!OnBoard(x, y)) return nullptr;
    const int serial = gameState.taflMAP[x][y].serial;
    return serial == -1 ? nullptr : GetSpriteBySerial(serial);
}

void domove(CBmove& move) {
    const uint8_t mover = move.movedSerial;
    PlayOnBoard(gameState, move);
    move.movedSerial = mover;
    placeSprite(mover, move.to);
    for (int i = 0; i < move.killCount && i < CBmove::MAX_KILLS; ++i)
        if (Sprite* victim = GetSpriteBySerial(move.killSerials[i])) victim->active = false;
}

void undomove(CBmove& move) {
    TakeBackOnBoard(gameState, move);
    placeSprite(move.movedSerial, move.from);
    // A captured piece comes back on the square it was captured on: its sprite may stand anywhere
    // else (a resumed game shows captured pieces nowhere and leaves them where the board began).
    for (int i = 0; i < move.killCount && i < CBmove::MAX_KILLS; ++i) {
        placeSprite(move.killSerials[i], move.kills[i]);
        if (Sprite* victim = GetSpriteBySerial(move.killSerials[i])) {
            victim->active = true;
            victim->dying = false;
            victim->attacking = false;
        }
    }
}

}  // namespace gw
