// Long random games played as a player plays them: taps on the board screen's own touch path, the
// computer's turn on its worker thread, Undo, leaving to the main menu and resuming, quitting and
// starting the game again, all at random points, in hotseat games and against the computer on
// either side. Whenever the board has settled, the picture must agree with the board: every piece
// has exactly one visible sprite, standing on its square and showing its own figure, and no other
// piece sprite is visible; the history replayed from the start gives the board; and Undo gives back
// the board as it stood when the history was that long.
//
// GW_AGREE_GAMES sets the number of games (a longer local run), GW_AGREE_SEED the random seed.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "game/GameGlobals.h"
#include "game/content/BoardSprites.h"
#include "game/content/ThemeFrames.h"
#include "game/rules/Legality.h"
#include "game/rules/MovePlay.h"
#include "game/rules/StartingPosition.h"
#include "game/screens/BoardScreen.h"
#include "game/screens/MenuScreens.h"
#include "game/sprites/Sprite.h"
#include "tests/game/BoardDiagram.h"
#include "tests/game/GameFixture.h"

namespace {

using namespace gw;
using game_test::GameFixture;
using gw::test::Draw;

unsigned long fromEnvironment(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// A game ends in a draw for the test's purpose after this many moves: long enough for captures,
// king walks and wins, short enough that a few hundred games take well under a minute.
constexpr int MOVES_PER_GAME = 40;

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
            frame(16 + static_cast<double>(random() % 85));
            ++frameCount;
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
        figures.clear();
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y)
                if (const Sprite* s = SpriteOnSquare(x, y)) figures[s->serial] = figureOf(gameState.taflMAP[x][y].piece, s);
        boards.assign(1, gameState);
        ASSERT_TRUE(settleForPlayer());
        remember();
    }

    // The figure a sprite shows, as the frames of its north walk; empty for a figure of the wrong kind.
    static std::vector<int> figureOf(int piece, const Sprite* s) {
        const auto walk = s->animations.find(0);
        if (walk == s->animations.end()) return {};
        const std::vector<int>& frames = walk->second.frames;
        auto is = [&](const int* expected) { return std::equal(frames.begin(), frames.end(), expected, expected + 4); };
        if (piece == MAYOR) return is(themeFrames.northwalkmayor) ? frames : std::vector<int>{};
        if (piece == COP) {
            for (const FigureFrames& f : themeFrames.cop)
                if (is(f.northWalk)) return frames;
            return {};
        }
        for (const FigureFrames& f : themeFrames.zombie)
            if (is(f.northWalk)) return frames;
        return {};
    }

    // The board when the history was this long, for every length seen since the game began.
    void remember() {
        boards.resize(moveHistory.size() + 1);
        boards[moveHistory.size()] = gameState;
    }

    void expectAgreement(const std::string& when) {
        SCOPED_TRACE(when + "\n" + Draw(gameState));
        ASSERT_FALSE(Animating);
        // The pieces and their sprites.
        std::map<int, int> shown;  // serial -> visible sprites with it
        for (const Sprite* s : Entities)
            if (s != Curser && s != DeathCloud && s->active) ++shown[s->serial];
        int pieces = 0;
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y) {
                const Tile& t = gameState.taflMAP[x][y];
                const bool piece = t.piece == ZOMBIE || t.piece == COP || t.piece == MAYOR;
                ASSERT_EQ(piece, t.serial != -1) << "square (" << x << "," << y << ")";
                if (!piece) continue;
                ++pieces;
                ASSERT_EQ(shown[t.serial], 1) << "visible sprites of the piece on (" << x << "," << y << ")";
                const Sprite* s = GetSpriteBySerial(t.serial);
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(s->position, Vector2(34.0f * static_cast<float>(x), 34.0f * static_cast<float>(y)))
                    << "sprite of the piece on (" << x << "," << y << ")";
                EXPECT_FALSE(s->dying) << "the piece on (" << x << "," << y << ") is dying";
                const std::vector<int> figure = figureOf(t.piece, s);
                EXPECT_FALSE(figure.empty()) << "the piece on (" << x << "," << y << ") shows another kind's figure";
                EXPECT_EQ(figure, figures[t.serial]) << "the piece on (" << x << "," << y << ") changed its figure";
            }
        int visible = 0;
        for (const auto& [serial, count] : shown) visible += count;
        EXPECT_EQ(visible, pieces) << "a visible sprite stands where the board has no piece";
        // The history, replayed from the start, is the board.
        GameState replay;
        SetupCheckersMap(replay, false, nullptr);
        for (CBmove move : moveHistory) PlayOnBoard(replay, move);
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y)
                ASSERT_EQ(replay.taflMAP[x][y], gameState.taflMAP[x][y]) << "the history replayed:\n" << Draw(replay);
        EXPECT_EQ(gameState.MoveCount, static_cast<int>(moveHistory.size()));
        EXPECT_EQ(gameState.turn, static_cast<int>(moveHistory.size() % 2));
    }

    // A random legal move of the side to move, entered by taps, with a stray tap now and then.
    void playRandomMove() {
        std::vector<std::pair<gw::Point2D, gw::Point2D>> moves;
        for (int x = 0; x < BOARD_SIZE; ++x)
            for (int y = 0; y < BOARD_SIZE; ++y) {
                const int piece = gameState.taflMAP[x][y].piece;
                const bool ours = gameState.turn == COP_SIDE ? piece == COP || piece == MAYOR : piece == ZOMBIE;
                if (!ours) continue;
                for (int tx = 0; tx < BOARD_SIZE; ++tx)
                    for (int ty = 0; ty < BOARD_SIZE; ++ty)
                        if (IsValidMove(gameState, gw::Point2D(tx, ty), gw::Point2D(x, y), piece == MAYOR))
                            moves.emplace_back(gw::Point2D(x, y), gw::Point2D(tx, ty));
            }
        ASSERT_FALSE(moves.empty()) << "no legal move on a board that has not been won";
        if (random() % 8 == 0) tapCell(static_cast<int>(random() % BOARD_SIZE), static_cast<int>(random() % BOARD_SIZE));
        const auto& [from, to] = moves[random() % moves.size()];
        const size_t before = moveHistory.size();
        tapCell(from.x, from.y);
        tapCell(to.x, to.y);
        ASSERT_TRUE(settleForPlayer());
        ASSERT_GT(moveHistory.size(), before) << "(" << from.x << "," << from.y << ") -> (" << to.x << "," << to.y << ")";
    }

    void undo() {
        const size_t before = moveHistory.size();
        const bool possible = !over() && before >= (computerOpponent.AIColor == HOTSEAT_GAME ? 1u : 2u);
        const GameState was = gameState;
        press(undoButton);
        ASSERT_TRUE(settleForPlayer());
        if (!possible) {
            ASSERT_EQ(gameState, was) << "Undo changed a board it had nothing to take back from";
            return;
        }
        ASSERT_LT(moveHistory.size(), before) << "Undo refused";
        ASSERT_LT(moveHistory.size(), boards.size());
        EXPECT_EQ(gameState, boards[moveHistory.size()]) << "Undo gave another board than the one it had";
        boards.resize(moveHistory.size() + 1);
    }

    // Leaves the board for the main menu (which saves the game) and resumes it.
    void leaveAndResume() {
        const GameState was = gameState;
        press(mainMenu);
        ASSERT_EQ(State, MAIN_MENU);
        press(resume);
        ASSERT_EQ(State, BOARD_SCREEN);
        ASSERT_EQ(gameState, was);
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
        ASSERT_EQ(State, MAIN_MENU);
        press(resume);
        ASSERT_EQ(State, BOARD_SCREEN);
        ASSERT_EQ(computerOpponent.AIColor, mode);
        ASSERT_EQ(gameState, was);
    }

    long frameCount = 0;
    std::mt19937 random{static_cast<unsigned>(fromEnvironment("GW_AGREE_SEED", 20261212))};
    std::map<int, std::vector<int>> figures;  // serial -> the figure it showed when the game began
    std::vector<GameState> boards;            // boards[n]: the board when the history held n moves
};

TEST_F(BoardAndSpritesAgree, InLongRandomGamesWithUndoSaveQuitAndResume) {
    launch();
    // Only the sprites are compared here, not pixels (the golden frames do that): drawing is clipped
    // to one pixel, so every draw call still runs but the software renderer fills next to nothing.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    const unsigned long games = fromEnvironment("GW_AGREE_GAMES", 300);
    std::ostringstream log;
    int undos = 0, resumes = 0, restarts = 0, wins = 0;
    for (unsigned long g = 0; g < games; ++g) {
        static constexpr int MODES[3] = {HOTSEAT_GAME, AI_PLAYS_COPS, AI_PLAYS_ZOMBIES};
        const int mode = MODES[g % 3];
        ASSERT_NO_FATAL_FAILURE(startGame(mode));
        SCOPED_TRACE("game " + std::to_string(g) + " (mode " + std::to_string(mode) + ")");
        ASSERT_NO_FATAL_FAILURE(expectAgreement("a new board"));
        std::string last;
        for (int step = 0; !over() && gameState.MoveCount < MOVES_PER_GAME && step < 4 * MOVES_PER_GAME; ++step) {
            // A player who has just come back, or just taken a move back, often takes back (more).
            const unsigned roll = random() % 100;
            const bool again = (last == "Undo" || last == "resume" || last == "restart") && roll % 2 == 0;
            std::string what;
            if (again || roll < 10) {
                what = "Undo";
                ASSERT_NO_FATAL_FAILURE(undo());
                ++undos;
            } else if (roll < 16) {
                what = "resume";
                ASSERT_NO_FATAL_FAILURE(leaveAndResume());
                ++resumes;
            } else if (roll < 18 && g % 10 == 0) {
                what = "restart";
                ASSERT_NO_FATAL_FAILURE(quitAndRestart());
                ++restarts;
            } else {
                what = "a move";
                ASSERT_TRUE(humanToMove());
                ASSERT_NO_FATAL_FAILURE(playRandomMove());
            }
            last = what;
            ASSERT_NO_FATAL_FAILURE(expectAgreement("after " + what + " at move " + std::to_string(gameState.MoveCount)));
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
    if (games >= 1) {
        EXPECT_GT(restarts, 0);
    }
    if (games >= 30) {
        EXPECT_GT(wins, 0);
    }
    std::printf("%lu games: %d undos, %d resumes, %d restarts, %d won, %ld frames\n", games, undos, resumes, restarts,
                wins, frameCount);
}

}  // namespace
