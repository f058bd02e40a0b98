// Long random games played as a player plays them: taps on the board screen's own touch path, the
// computer's turn on its worker thread, Undo, leaving to the main menu and resuming, quitting and
// starting the game again, all at random points, in hotseat games and against the computer on
// either side. Whenever the board has settled, the picture must agree with the board: every piece
// has exactly one visible sprite, standing on its square and showing its own figure, and no other
// piece sprite is visible; the history replayed from the start gives the board; and Undo gives back
// the board as it stood when the history was that long.
//
// GW_AGREE_GAMES sets the number of games (200 unless set; more for a longer local run), GW_AGREE_SEED
// the random seed.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/GameGlobals.h"
#include "game/ai/MoveList.h"
#include "game/content/BoardSprites.h"
#include "game/content/ThemeFrames.h"
#include "game/rules/MovePlay.h"
#include "game/rules/StartingPosition.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/MenuScreens.h"
#include "game/sprites/Sprite.h"
#include "tests/game/BoardDiagram.h"
#include "tests/support/HangWatchdog.h"
#include "tests/game/GameFixture.h"

namespace gw {
namespace {

using game_test::GameFixture;
using gw::test::Draw;

unsigned long fromEnvironment(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// A game ends in a draw for the test's purpose after this many moves: long enough for captures,
// king walks and wins, short enough that a few hundred games take well under a minute.
constexpr int MOVES_PER_GAME = 40;

enum class Action { Move, Undo, Resume, Restart };

class BoardAndSpritesAgree : public GameFixture {
protected:
    void press(const MenuButton& b) { tap(b.x + b.width / 2.0f, b.y + b.height / 2.0f); }

    bool humanToMove() const {
        return computerOpponent.AIColor == HOTSEAT_GAME || computerOpponent.AIColor != gameState.turn;
    }
    bool over() const { return zombiesWon || copsWon; }

    // Frames of random length, as a busy device gives them, until the board waits for a player:
    // nothing animating or queued, the computer not searching and not about to (its turn begins in
    // the frame after the one that ends the move before it).
    bool settleForPlayer() {
        for (int i = 0; i < 5000; ++i) {
            if (!Animating && moveQueue.empty() && !computerOpponent.AIProcessing.load() && (humanToMove() || over()))
                return true;
            // The search thread posts nothing to the run loop: wait for it to end.
            if (computerOpponent.AIProcessing.load()) computerOpponent.waitForSearch();
            const bool wasAnimating = Animating;
            frame(16 + static_cast<double>(random() % 85));
            ++frameCount;
            // Every move is checked as soon as its animation ends, the player's before the reply too.
            if (wasAnimating && !Animating) {
                expectAgreement();
                if (HasFailure()) return false;
            }
        }
        return false;
    }

    // Starts a game of `mode` the way the menus do: the hotseat game at once, a game against the
    // computer through side selection.
    void startGame(int mode) {
        if (mode == HOTSEAT_GAME) {
            StartHotseatGame();
        } else {
            State = NEW_SINGLE_PLAYER;
            frame();
            // The zombies' picture is on the left, the cops' on the right.
            if (mode == AI_PLAYS_COPS) tap(100, 150);
            else tap(400, 150);
            press(arrowForward);
        }
        ASSERT_EQ(State, BOARD_SCREEN);
        ASSERT_EQ(computerOpponent.AIColor, mode);
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y)
                if (const Sprite* s = SpriteOnSquare(x, y))
                    figures.at(static_cast<size_t>(s->serial)) = figureOf(gameState.taflMAP[x][y].piece, s);
        boards.assign(1, gameState);
        ASSERT_TRUE(settleForPlayer());
        remember();
    }

    // The figure a sprite shows, found by the frames of its north walk: 0 the mayor, 1 and 2 the cops'
    // uniforms, 3 to 6 the zombies' looks; -1 for no figure of the piece's own kind.
    static int figureOf(int piece, const Sprite* s) {
        const auto walk = s->animations.find(0);
        if (walk == s->animations.end()) return -1;
        const std::vector<int>& frames = walk->second.frames;
        auto is = [&](const int* expected) {
            return std::equal(frames.begin(), frames.end(), expected, expected + 4);
        };
        if (piece == MAYOR) return is(themeFrames.northwalkmayor) ? 0 : -1;
        if (piece == COP) {
            for (int i = 0; i < 2; ++i)
                if (is(themeFrames.cop(i).northWalk)) return 1 + i;
            return -1;
        }
        for (int i = 0; i < 4; ++i)
            if (is(themeFrames.zombie(i).northWalk)) return 3 + i;
        return -1;
    }

    // The board when the history was this long, for every length seen since the game began.
    void remember() {
        boards.resize(moveHistory.size() + 1);
        boards[moveHistory.size()] = gameState;
    }

    // What a failure reports: the step and the board.
    std::string here() const { return step + "\n" + Draw(gameState); }

    void expectAgreement() {
        ASSERT_FALSE(Animating) << here();
        // The pieces and their sprites.
        std::array<int, 256> shown{};  // serial -> visible piece sprites with it
        for (const Sprite* s : Entities)
            if (s != Curser && s != DeathCloud && s->active) ++shown.at(static_cast<size_t>(s->serial));
        int pieces = 0;
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y) {
                const Tile& t = gameState.taflMAP[x][y];
                const bool piece = t.piece == ZOMBIE || t.piece == COP || t.piece == MAYOR;
                ASSERT_EQ(piece, t.serial != -1) << "square (" << x << "," << y << ") " << here();
                if (!piece) continue;
                ++pieces;
                ASSERT_EQ(shown.at(static_cast<size_t>(t.serial)), 1)
                    << "visible sprites of the piece on (" << x << "," << y << ") " << here();
                const Sprite* s = GetSpriteBySerial(t.serial);
                ASSERT_NE(s, nullptr) << here();
                EXPECT_EQ(s->position, Vector2(34.0f * static_cast<float>(x), 34.0f * static_cast<float>(y)))
                    << "sprite of the piece on (" << x << "," << y << ") " << here();
                EXPECT_FALSE(s->dying) << "the piece on (" << x << "," << y << ") is dying " << here();
                const int figure = figureOf(t.piece, s);
                EXPECT_NE(figure, -1) << "the piece on (" << x << "," << y << ") shows another kind's figure "
                                      << here();
                EXPECT_EQ(figure, figures[t.serial]) << "the piece on (" << x << "," << y << ") changed its figure "
                                                     << here();
            }
        int visible = 0;
        for (int count : shown) visible += count;
        EXPECT_EQ(visible, pieces) << "a visible sprite stands where the board has no piece " << here();
        // The history, replayed from the start, is the board.
        GameState replay;
        SetupCheckersMap(replay, false, nullptr);
        for (CBmove move : moveHistory) PlayOnBoard(replay, move);
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y)
                ASSERT_EQ(replay.taflMAP[x][y], gameState.taflMAP[x][y])
                    << "the history replayed:\n" << Draw(replay) << here();
        EXPECT_EQ(gameState.MoveCount, static_cast<int>(moveHistory.size())) << here();
        EXPECT_EQ(gameState.turn, static_cast<int>(moveHistory.size() % 2)) << here();
    }

    // A random legal move of the side to move, entered by taps, with a stray tap now and then.
    void playRandomMove() {
        MoveList moves;
        GenerateMoves(gameState, moves);
        ASSERT_GT(moves.count, 0) << "no legal move on a board that has not been won " << here();
        if (random() % 8 == 0)
            tapCell(static_cast<int>(random() % BOARD_SIZE), static_cast<int>(random() % BOARD_SIZE));
        const CBmove& move = moves.moves[random() % static_cast<unsigned>(moves.count)];
        const size_t before = moveHistory.size();
        tapCell(move.from.x, move.from.y);
        tapCell(move.to.x, move.to.y);
        ASSERT_TRUE(settleForPlayer());
        ASSERT_GT(moveHistory.size(), before)
            << "(" << move.from.x << "," << move.from.y << ") -> (" << move.to.x << "," << move.to.y << ") " << here();
    }

    void undo() {
        const size_t before = moveHistory.size();
        const bool possible = !over() && before >= (computerOpponent.AIColor == HOTSEAT_GAME ? 1u : 2u);
        const GameState was = gameState;
        press(undoButton);
        ASSERT_TRUE(settleForPlayer());
        if (!possible) {
            ASSERT_EQ(gameState, was) << "Undo changed a board it had nothing to take back from " << here();
            return;
        }
        ASSERT_LT(moveHistory.size(), before) << "Undo refused " << here();
        ASSERT_LT(moveHistory.size(), boards.size());
        EXPECT_EQ(gameState, boards[moveHistory.size()])
            << "Undo gave another board than the one it had " << here();
        boards.resize(moveHistory.size() + 1);
    }

    // Leaves the board for the main menu (which saves the game) and resumes it.
    void leaveAndResume() {
        const GameState was = gameState;
        press(mainMenu);
        ASSERT_EQ(State, MAIN_MENU) << here();
        press(resume);
        ASSERT_EQ(State, BOARD_SCREEN) << here();
        ASSERT_EQ(gameState, was) << "the resumed board differs " << here();
    }

    // Quits the application (which saves the game) and starts it again from the intro's end, then
    // resumes from the main menu.
    void quitAndRestart() {
        const GameState was = gameState;
        const int mode = computerOpponent.AIColor;
        Game::SaveState();
        computerOpponent.waitForSearch();
        UnloadGameContent();
        ResetGameGlobals();
        videoPlayed = true;
        game.LoadContent();
        State = SPLASH_SCREEN;
        frame();
        tap(240, 160);
        ASSERT_EQ(State, MAIN_MENU) << here();
        press(resume);
        ASSERT_EQ(State, BOARD_SCREEN) << here();
        ASSERT_EQ(computerOpponent.AIColor, mode);
        ASSERT_EQ(gameState, was) << "the resumed board differs " << here();
    }

    long frameCount = 0;
    std::mt19937 random{static_cast<unsigned>(fromEnvironment("GW_AGREE_SEED", 20261212))};
    std::array<int, 256> figures{};  // serial -> the figure it showed when the game began
    std::string step;                // the step being checked, for failure messages
    std::vector<GameState> boards;   // boards[n]: the board when the history held n moves
};

TEST_F(BoardAndSpritesAgree, InLongRandomGamesWithUndoSaveQuitAndResume) {
    launch();
    // Only the sprites are compared here, not pixels (the golden frames do that): drawing is clipped
    // to one pixel, so every draw call still runs but the software renderer fills next to nothing.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    const unsigned long games = fromEnvironment("GW_AGREE_GAMES", 200);
    int undos = 0, resumes = 0, restarts = 0, wins = 0;
    for (unsigned long g = 0; g < games; ++g) {
        static constexpr int MODES[3] = {HOTSEAT_GAME, AI_PLAYS_COPS, AI_PLAYS_ZOMBIES};
        const int mode = MODES[g % 3];
        const std::string game = "game " + std::to_string(g) + " (mode " + std::to_string(mode) + ")";
        step = game + ": a new board";
        test::HangWatchdog::progress(game);
        ASSERT_NO_FATAL_FAILURE(startGame(mode));
        ASSERT_NO_FATAL_FAILURE(expectAgreement());
        Action last = Action::Move;
        for (int turn = 0; !over() && gameState.MoveCount < MOVES_PER_GAME && turn < 4 * MOVES_PER_GAME;
             ++turn) {
            // A player who has just come back, or just taken a move back, often takes back (more).
            const unsigned roll = random() % 100;
            Action action = Action::Move;
            if ((last != Action::Move && roll % 2 == 0) || roll < 10) action = Action::Undo;
            else if (roll < 16) action = Action::Resume;
            else if (roll < 21 && g % 25 == 0) action = Action::Restart;
            static const char* const names[] = {"a move", "Undo", "leaving and resuming",
                                                "quitting and restarting"};
            step = game + ": " + names[static_cast<int>(action)] + " after move " +
                   std::to_string(gameState.MoveCount);
            switch (action) {
                case Action::Move:
                    ASSERT_TRUE(humanToMove()) << here();
                    ASSERT_NO_FATAL_FAILURE(playRandomMove());
                    break;
                case Action::Undo:
                    ASSERT_NO_FATAL_FAILURE(undo());
                    ++undos;
                    break;
                case Action::Resume:
                    ASSERT_NO_FATAL_FAILURE(leaveAndResume());
                    ++resumes;
                    break;
                case Action::Restart:
                    ASSERT_NO_FATAL_FAILURE(quitAndRestart());
                    ++restarts;
                    break;
            }
            last = action;
            ASSERT_NO_FATAL_FAILURE(expectAgreement());
            if (HasFailure()) return;
            remember();
        }
        wins += over();
        // A finished game is not taken back.
        if (over()) {
            ASSERT_NO_FATAL_FAILURE(undo());
        }
        // An unfinished game is left for the main menu, which saves it.
        if (!over()) {
            press(mainMenu);
            ASSERT_EQ(State, MAIN_MENU);
        }
    }
    // The random walk reached what it is for.
    EXPECT_GT(undos, 0);
    EXPECT_GT(resumes, 0);
    if (games >= 100) {
        EXPECT_GT(restarts, 0);
    }
    if (games >= 30) {
        EXPECT_GT(wins, 0);
    }
    std::printf("%lu games: %d undos, %d resumes, %d restarts, %d won, %ld frames\n", games, undos, resumes, restarts,
                wins, frameCount);
}

}  // namespace
}  // namespace gw
