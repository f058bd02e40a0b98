/*
 * Checks that playing a move on a board and taking it back are exact opposites, and that the move
 * generator agrees with the rules. Random games give the broad check: every position is stored
 * before its move, then the moves are undone from the last to the first and compared with those
 * positions. Small drawn boards cover what chance may miss, such as a triple capture, damaged move
 * records and the king on special squares. A move record has to go through domoveAI before it can
 * be undone, because the undo relies on the serials in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "game/ai/MoveList.h"
#include "game/rules/Captures.h"
#include "game/rules/Legality.h"
#include "game/rules/MovePlay.h"
#include "game/rules/Outcome.h"
#include "game/rules/StartingPosition.h"
#include "tests/game/BoardDiagram.h"

namespace gw {
namespace {

using test::Diagram;
using test::Draw;

// Every legal move found the slow way: each piece of the side to move against each square.
std::set<std::tuple<int, int, int, int>> BruteForceMoves(const GameState& state) {
    // As a set of (from x, from y, to x, to y) the moves compare equal whatever order they were
    // found in.
    std::set<std::tuple<int, int, int, int>> moves;
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const int code = state.taflMAP[x][y].piece;
            // The cops' side owns two kinds of piece, its cops and the mayor; the zombies' side
            // has one.
            const bool ours = state.turn == COP_SIDE ? (code == COP || code == MAYOR) : code == ZOMBIE;
            if (!ours) continue;
            // IsValidMove takes the target first and the origin second. The piece's own square is
            // tried too, and the rule itself has to refuse it.
            for (int tx = 0; tx < BOARD_SIZE; ++tx)
                for (int ty = 0; ty < BOARD_SIZE; ++ty)
                    if (IsValidMove(state, Point2D(tx, ty), Point2D(x, y), code == MAYOR)) moves.emplace(x, y, tx, ty);
        }
    return moves;
}

// What the counters and king square must say about a board of the standard game.
void ExpectConsistent(const GameState& state) {
    // The totals are those of the standard start, 8 zombies and 4 cops, so a smaller drawn board
    // would fail here. With 6 zombies left, blackPiecesCaptured must be 2.
    int zombies = 0, cops = 0;
    Point2D king(-1, -1);
    for (int x = 0; x < BOARD_SIZE; ++x)
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const int code = state.taflMAP[x][y].piece;
            zombies += code == ZOMBIE;
            cops += code == COP;
            if (code == MAYOR) king = Point2D(x, y);
        }
    ASSERT_EQ(state.blackPiecesCaptured, 8 - zombies) << Draw(state);
    ASSERT_EQ(state.whitePiecesCaptured, 4 - cops) << Draw(state);
    // kingRow holds the x coordinate and kingCol the y, the same order as the indices of taflMAP.
    // A board without a mayor leaves king at (-1, -1).
    ASSERT_EQ(king, Point2D(state.kingRow, state.kingCol)) << Draw(state);
    const bool kingOnCentre = king == CENTRE;
    // No piece but the mayor may stand on the centre; when he is away the square must read
    // RESTRICTED, not empty.
    ASSERT_EQ(state.at(CENTRE).piece, kingOnCentre ? MAYOR : RESTRICTED) << Draw(state);
}

// Thousands of random games from the start: at every ply the generator agrees with IsValidMove, the
// counters match the board, and taking every move back in reverse (each found fit to take back)
// restores each earlier state exactly.
TEST(MovePlayTest, RandomGamesPlayAndTakeBackExactly) {
    // The fixed seed repeats the same games from run to run with the same standard library, so a
    // reported game number can be found again.
    std::mt19937 random(20261212);
    int decided = 0, captures = 0, kingMoves = 0;
    MoveList moves;
    for (int game = 0; game < 2000; ++game) {
        GameState state;
        SetupCheckersMap(state, false);
        // ExpectConsistent derives captures from a full set of pieces, so both counters have to
        // start at zero.
        state.blackPiecesCaptured = state.whitePiecesCaptured = 0;
        std::vector<GameState> before;
        std::vector<CBmove> played;
        before.reserve(50);
        played.reserve(50);
        for (int ply = 0; ply < 50; ++ply) {
            GenerateMoves(state, moves);
            ASSERT_EQ(moves.count > 0, GetMoves(state, state.turn) > 0) << Draw(state);
            // Trying every piece against every square at each ply is slow, so the first 20 games
            // carry this check.
            if (game < 20) {
                std::set<std::tuple<int, int, int, int>> generated;
                for (const CBmove& m : moves) generated.emplace(m.from.x, m.from.y, m.to.x, m.to.y);
                // The set drops duplicates, so a move generated twice would make it smaller than
                // the count.
                ASSERT_EQ(generated.size(), static_cast<size_t>(moves.count));
                ASSERT_EQ(generated, BruteForceMoves(state)) << Draw(state);
            }
            // A side without moves ends the game here, which also keeps the range below from
            // becoming 0 to -1.
            if (moves.count == 0) break;

            CBmove move = moves.moves[std::uniform_int_distribution<int>(0, moves.count - 1)(random)];
            // The position is saved before the move and the record after it, since the record must
            // carry the serials that go with the played move. Both lists therefore grow together,
            // and their last entries belong to the same ply.
            before.push_back(state);
            domoveAI(state, move);
            played.push_back(move);
            captures += move.killCount;
            kingMoves += state.at(move.to).piece == MAYOR;
            ASSERT_EQ(state.MoveCount, ply + 1);
            ExpectConsistent(state);
            // Both sides are asked, so the game stops whichever of them the move made the winner.
            if (CheckWin(state, COP_SIDE) || CheckWin(state, ZOMBIE_SIDE)) {
                ++decided;
                break;
            }
        }
        while (!played.empty()) {
            // The record is tested against the board just after its own move, the one position it
            // is meant to fit. That is why the undo has to run from the back.
            ASSERT_TRUE(CanTakeBack(state, played.back())) << "game " << game << "\n" << Draw(state);
            undomoveAI(state, played.back());
            played.pop_back();
            ASSERT_EQ(state, before.back()) << "game " << game << "\n" << Draw(state) << "\n" << Draw(before.back());
            before.pop_back();
        }
    }
    // The games reached what the test is about.
    EXPECT_GT(decided, 300);
    EXPECT_GT(captures, 1000);
    EXPECT_GT(kingMoves, 1000);
}

// Records that do not fit the board are refused; the king leaving the centre fits.
TEST(MovePlayTest, OnlyARecordThatFitsTheBoardCanBeTakenBack) {
    // Each string is a row y and each character a column x. The cop at (6, 4) moves to (2, 4) and
    // closes three pairs: (1, 4) against the cop at (0, 4), (2, 3) against (2, 2), and (2, 5)
    // against (2, 6).
    GameState state = Diagram({".......", ".......", "..C....", "..Z....", "CZ....C", "..Z....", "..C..K."}, COP_SIDE);
    CBmove capture(Point2D(6, 4), Point2D(2, 4));
    GetKills(state, capture);
    ASSERT_EQ(capture.killCount, 3);
    domoveAI(state, capture);
    ASSERT_TRUE(CanTakeBack(state, capture));

    GameState start = Diagram({".......", ".......", ".......", "...K...", ".......", ".......", "......."}, COP_SIDE);
    CBmove kingMove(CENTRE, Point2D(3, 1));
    domoveAI(start, kingMove);
    ASSERT_EQ(start.at(CENTRE).piece, RESTRICTED);
    EXPECT_TRUE(CanTakeBack(start, kingMove));

    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*damage)(CBmove&);
    } cases[] = {
        {"another piece", [](CBmove& m) { m.movedSerial = static_cast<uint8_t>(m.movedSerial + 1); }},
        {"a target off the board", [](CBmove& m) { m.to = Point2D(7, 4); }},
        {"an origin that is taken", [](CBmove& m) { m.from = Point2D(2, 2); }},
        {"too many captures", [](CBmove& m) { m.killCount = 5; }},
        {"a capture on a taken square", [](CBmove& m) { m.kills[0] = Point2D(2, 2); }},
        {"a capture off the board", [](CBmove& m) { m.kills[1] = Point2D(-1, 0); }},
        {"a captured piece still on the board", [](CBmove& m) { m.killSerials[0] = m.movedSerial; }},
        {"one square captured twice", [](CBmove& m) { m.kills[1] = m.kills[0]; }},
    };
    for (const auto& c : cases) {
        // Every case starts from a fresh copy of the accepted record and changes one thing, so a
        // refusal can be put down to that change.
        CBmove damaged = capture;
        c.damage(damaged);
        EXPECT_FALSE(CanTakeBack(state, damaged)) << c.what;
    }
    // The same king move was accepted above without a capture, so the added capture is what gets
    // it refused.
    CBmove kingCapture = kingMove;
    kingCapture.killCount = 1;
    kingCapture.kills[0] = Point2D(0, 3);
    EXPECT_FALSE(CanTakeBack(start, kingCapture)) << "a king that captured";
}

TEST(MovePlayTest, PlayRecordsSerialsAndCountsCaptures) {
    GameState state = Diagram({".......", ".......", "..C....", "..Z....", "CZ....C", "..Z....", "..C..K."}, COP_SIDE);
    const GameState start = state;
    CBmove move(Point2D(6, 4), Point2D(2, 4));
    GetKills(state, move);
    ASSERT_EQ(move.killCount, 3);
    domoveAI(state, move);
    // Serials are compared with the untouched start position, because the moved and captured
    // pieces have left those squares by now. The kills come in the order (1, 4), (2, 3), (2, 5).
    EXPECT_EQ(move.movedSerial, start.at(Point2D(6, 4)).serial);
    EXPECT_EQ(move.killSerials[0], start.at(Point2D(1, 4)).serial);
    EXPECT_EQ(move.killSerials[2], start.at(Point2D(2, 5)).serial);
    // The whole tile travels, serial included, while a captured piece's square goes back to a
    // default Tile.
    EXPECT_EQ(state.at(Point2D(2, 4)), start.at(Point2D(6, 4)));
    EXPECT_EQ(state.at(Point2D(2, 3)), Tile{});
    EXPECT_EQ(state.blackPiecesCaptured, 3);
    EXPECT_EQ(state.whitePiecesCaptured, 0);
    EXPECT_EQ(state.turn, ZOMBIE_SIDE);
    undomoveAI(state, move);
    EXPECT_EQ(state, start);
}

TEST(MovePlayTest, KingOnACornerOrLeavingTheCentreRestoresRestrictedSquares) {
    GameState state = Diagram({"...K...", ".......", ".......", ".......", ".......", ".......", ".Z....."}, COP_SIDE);
    const GameState start = state;
    // The king slides along the top row from (3, 0) to (0, 0). Comparing whole states after the
    // undo also covers what the corner held before he came.
    CBmove toCorner(Point2D(3, 0), Point2D(0, 0));
    domoveAI(state, toCorner);
    EXPECT_EQ(state.at(Point2D(0, 0)).piece, MAYOR);
    EXPECT_EQ(Point2D(state.kingRow, state.kingCol), Point2D(0, 0));
    undomoveAI(state, toCorner);
    EXPECT_EQ(state, start);

    GameState centre = Diagram({".......", ".......", ".......", "...K...", ".......", ".......", ".Z....."}, COP_SIDE);
    const GameState centreStart = centre;
    CBmove leave(Point2D(3, 3), Point2D(3, 0));
    domoveAI(centre, leave);
    // The square he leaves gets the restricted code with serial -1, which belongs to no piece; the
    // undo must put the mayor and his own serial back there.
    EXPECT_EQ(centre.at(CENTRE), (Tile{RESTRICTED, -1}));
    undomoveAI(centre, leave);
    EXPECT_EQ(centre, centreStart);
}

}  // namespace
}  // namespace gw
