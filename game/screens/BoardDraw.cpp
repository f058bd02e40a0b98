#include <algorithm>

#include "engine/font/SpriteFont.h"
#include "engine/input/TouchController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/app/OnlineServices.h"
#include "game/content/BoardSprites.h"
#include "game/rules/Legality.h"
#include "game/rules/MovePlay.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/MenuFrame.h"
#include "game/screens/Carousel.h"
#include "game/screens/OnlineTurn.h"
#include "game/sprites/Sprite.h"
#include "game/sprites/SpriteSheet.h"
#include "platform/foundation/Log.h"
#include "sdk/multiplayer/GWMultiplayerGame.h"
#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {

float fadetowin = 0;
float alphaFade2 = 255;
bool fadeReverse2 = false;
MenuButton mainMenu, undoButton, playagain, retrymainmenu;

namespace {


void drawHighlight() {
    if (fadeReverse2) alphaFade2 -= 6;
    else alphaFade2 += 6;
    if (alphaFade2 > 254) fadeReverse2 = true;
    if (alphaFade2 < 50) fadeReverse2 = false;
    if (Curser) {
        const Point2D cell = ConvertPositionToCell(Vector2(Curser->position.x + 121, Curser->position.y + 41));
        if (OnBoard(cell.x, cell.y)) {
            const ::Color glow{1, 1, 1, alphaFade2 / 255.0f};
            for (int d = 0; d < 4; ++d) {
                const int n = Mobility_Factor(gameState, cell.x, cell.y, d, kingSelected);
                for (int i = 1; i <= n; ++i) {
                    int x = cell.x, y = cell.y;
                    if (d == 0) x += i;
                    else if (d == 1) x -= i;
                    else if (d == 2) y -= i;
                    else y += i;
                    screenTextures()->draw(glowtile, Rectangle(122 + 34 * x, 41 + 34 * y, 34, 33), glow);
                }
            }
        }
        Curser->Animate(0, true);
    }
}

int countPieces(int piece) {
    int n = 0;
    for (auto& column : gameState.taflMAP)
        for (const Tile& t : column) n += t.piece == piece;
    return n;
}

// Whether the online game on the board has ended: the lobby opened a finished game (its result is up
// at once, its moves laid out under it), or the server says so and the board has played every move of
// the game (the move that ended it, which comes with the finish, is played out first). While the
// player's last turn is still being uploaded, it has not ended for this board yet; nor while one of the
// board's alerts is up, which would hide the end's picture and run out its time unseen.
bool onlineGameOver() {
    if (!IsMpGame || waitingOnSend || BoardAlertUp()) return false;
    if (gameOver) return true;
    // Once a side has won on the board it takes no further move (ExecuteQueuedMove).
    const bool atRest = !Animating && (moveQueue.empty() || zombiesWon || copsWon);
    return myGame && myGame->state == GWMultiplayerGame::kFinished && atRest && GWMultiplayerService::hasTakenEveryMove();
}

// The picture and cue of an online game's end, from the player's rank, the player's number and the
// side the game's creator (player 0) chose. No picture for a rank other than won (1) or lost (0).
void onlineEnding(const char*& frame, unsigned& cue) {
    if (!myGame) return;
    const unsigned p = myGame->player;
    const int s = myOriginalSide;
    const bool cops = (s == COP_SIDE && p == 0) || (s == ZOMBIE_SIDE && p == 1);  // the player's own side
    const unsigned rank = myGame->getRankWithPlayerNumber(p);
    if (rank == 1) {
        frame = cops ? "copwin" : "zombiewin";
        cue = cops ? SND_WIN_TUNE : SND_LOSE_LAUGH;
    } else if (rank == 0) {
        frame = cops ? "coplose" : "zombielose";
        cue = cops ? SND_LOSE_LAUGH : SND_WIN_TUNE;
    }
}

// The winner's or loser's picture, its cue in the first frame and the achievements once.
void drawEndOfGame() {
    const char* frame = nullptr;
    unsigned cue = 0;
    std::vector<const char*> achievements;
    const int mode = computerOpponent.AIColor;
    const bool hard = computerOpponent.AIDifficulty == 2;
    if (IsMpGame) {
        if (!onlineGameOver()) return;
        onlineEnding(frame, cue);
    } else if (copsWon) {
        cue = SND_WIN_TUNE;
        frame = mode == AI_PLAYS_COPS ? "zombielose" : "copwin";
        if (mode == AI_PLAYS_ZOMBIES) {
            achievements.push_back("550482");
            if (hard && countPieces(ZOMBIE) == 0) achievements.push_back("550492");
        }
    } else if (zombiesWon) {
        cue = SND_LOSE_LAUGH;
        frame = mode == AI_PLAYS_ZOMBIES ? "copslose" : "zombiewin";
        if (mode == AI_PLAYS_COPS && hard) {
            achievements.push_back("550472");
            if (countPieces(COP) == 0) achievements.push_back("550512");
        }
    } else {
        return;
    }
    if (ThemeAtlas && frame) {
        const Rectangle src = ThemeAtlas->GetSourceRectangle(frame);
        screenTextures()->draw(ThemeAtlas->Texture(), Rectangle(240 - src.width / 2, 160 - src.height / 2, src.width, src.height),
                   src, kWhite);
    }
    if (!promptUP) {
        if (frame) SoundController::getInstance()->PlaySound(cue, 1.0f, 1.0f, false);
        for (const char* id : achievements) UnlockAchievement(id);
        promptUP = true;
    }
}

void drawFade() {
    const float alpha = fadetowin / 5000.0f;
    if (menuAtlas)
        screenTextures()->draw(menuAtlas->Texture(), Rectangle(0, 0, 480, 320), Rectangle(229, 323, 480, 320),
                   ::Color{0, 0, 0, std::min(alpha, 1.0f)});
    if (alpha < 1.0f) return;
    if (IsMpGame) {
        // validResume stays: it says whether the saved single-player game (the only game ever written)
        // may be resumed. Cleared by an online game's end, the menus would take that saved game for
        // absent, start the next game without asking whether to resume it, and save over it (the saved
        // game lost).
        State = MAIN_MENU;
    } else {
        validResume = false;
        Game::SaveState();
        retryScreenUp = true;
        promptUP = false;
    }
    ResetGUIState();
}

void drawRetryScreen() {
    screenTextures()->begin(true);
    drawMenuFrame("mpSlotScreen", Rectangle(0, 0, 480, 320), ::Color{1, 1, 1, 0.5f});
    if (menuAtlas) {
        const Rectangle cops = menuAtlas->GetSourceRectangle("copsMP");
        screenTextures()->draw(menuAtlas->Texture(), Rectangle(500 - cops.width, 320 - cops.height, cops.width, cops.height), cops,
                   kWhite);
        const Rectangle zom = menuAtlas->GetSourceRectangle("zomMP");
        screenTextures()->draw(menuAtlas->Texture(), Rectangle(0, -168, zom.width, zom.height), zom, kWhite, 0.0f, 1.0f, false,
                   true);
    }
    if (HandleMenuButton(playagain)) {
        validResume = false;
        Game::SaveState();
        // Set again once the ended game is saved: left clear, every later save (the "Main Menu"
        // button, the application's end) would write a file holding no game, and the game started
        // here would be lost: the menus would have nothing to resume.
        validResume = true;
        Game::LoadThemeContent(true);
        ResetGUIState();
        screenTextures()->end();
        return;
    }
    if (HandleMenuButton(retrymainmenu)) {
        validResume = false;
        Game::SaveState();
        State = MAIN_MENU;
        ResetGUIState();
        screenTextures()->end();
        return;
    }
    if (font14x) {
        font14x->DrawText("Play Again", Vector2(96, 179), kWhite);
        font14x->DrawText("Main Menu", Vector2(93, 257), kWhite);
    }
    screenTextures()->end();
}

// Takes the last `count` moves back in a game played on this device, all of them or none. The
// history may come from a saved game, so each record is first checked against the board it would
// be taken back from (on a copy): a record that does not fit would corrupt the board, and taking
// back only part of a pair would hand the turn to the computer, which would play again at once.
// A refusal changes nothing. The piece of the last move taken back becomes the selected piece.
// Answers whether the moves were taken back.
bool takeBack(size_t count) {
    if (count == 0 || moveHistory.size() < count) return false;
    GameState trial = gameState;
    for (size_t i = 0; i < count; ++i) {
        const CBmove& move = moveHistory[moveHistory.size() - 1 - i];
        if (!CanTakeBack(trial, move)) {
            gw::logf("Undo refused: the recorded move does not fit the board");
            return false;
        }
        TakeBackOnBoard(trial, move);
    }
    CBmove move;
    for (size_t i = 0; i < count; ++i) {
        move = moveHistory.back();
        moveHistory.pop_back();
        undomove(move);
        gameState.turn = gameState.turn == 0 ? 1 : gameState.turn - 1;
        gameState.MoveCount -= 1;
    }
    if (Sprite* s = GetSpriteBySerial(move.movedSerial)) {
        SelectedSprite = s;
        kingSelected = gameState.at(move.from).piece == MAYOR;
        if (Curser) Curser->position = s->position;
    }
    return true;
}

void handleUndo() {
    if (!HandleMenuButton(undoButton) || zombiesWon || copsWon) return;
    // Against the computer the player's move goes back with the computer's reply.
    takeBack(computerOpponent.AIColor == HOTSEAT_GAME ? 1 : 2);
}

}  // namespace

bool SpriteSortPredicate(Sprite* a, Sprite* b) { return a->position.y < b->position.y; }

void DrawPieces() {
    for (Sprite* s : Entities) {
        if (s == Curser || !s->active) continue;
        if (s == DeathCloud) {
            if (!s->Animate(0, false)) s->active = false;
            continue;
        }
        if (s->attacking) {
            if (!s->Animate(4 + std::clamp(s->facing, 0, 3), false)) s->attacking = false;
            continue;
        }
        if (s->dying) {
            const bool going = s->Animate(8, false);
            if (DeathCloud && !DeathCloud->active && s->frameIndex == 5) {
                DeathCloud->frameIndex = 0;
                DeathCloud->active = true;
            }
            if (!going) {
                s->dying = false;
                s->active = false;
            }
            continue;
        }
        s->Animate(std::clamp(s->facing, 0, 3), true);
    }
}

void DoMainGameDraw(float ms) {
    if (promptUP && !waitingOnSend) fadetowin += ms;
    if (retryScreenUp) {
        drawRetryScreen();
        return;
    }
    std::stable_sort(Entities.begin(), Entities.end(), SpriteSortPredicate);
    screenTextures()->begin(false);
    drawMenuFrame("background", Rectangle(0, 0, 480, 320), kWhite);
    screenTextures()->end();
    screenTextures()->begin(true);
    const bool highlight =
        !IsMpGame || (IsLocalMove && myGame && myGame->state != GWMultiplayerGame::kFinished && !gameOver);
    if (highlight && !zombiesWon && !copsWon && !Animating && SelectedSprite) drawHighlight();
    DrawPieces();
    if (!Animating) {
        const bool live = !computerOpponent.AIProcessing.load(std::memory_order_acquire) && !promptUP;
        if (live) {
            if (!IsMpGame) handleUndo();
            if (!carouselUp && HandleMenuButton(mainMenu)) {
                if (!IsMpGame) {
                    Game::SaveState();
                    State = MAIN_MENU;
                    TouchController::getInstance()->ClearTouches();
                    ResetGUIState();
                } else {
                    carouselUp = true;
                    TouchController::getInstance()->ClearTouches();
                }
                screenTextures()->end();
                return;
            }
        } else {
            DrawMenuButton(mainMenu, 0.5f);
            if (!IsMpGame) DrawMenuButton(undoButton, 0.5f);
        }
        drawEndOfGame();
        if (promptUP && !waitingOnSend) drawFade();
    }
    screenTextures()->end();
    if (carouselUp) DrawCarousel();
}

}  // namespace gw
