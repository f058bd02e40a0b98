/*
 * Checks the board rules on boards drawn as seven strings: the starting layout, which slides are
 * legal, how moves are counted, what a move captures and who has won. In the table tests Diagram
 * turns a case's drawing into a GameState, the rule under test reads it, and the answer is
 * compared with the case's expected value, with the case's name in the failure message. Character
 * x of string y is the square (x, y), stored at taflMAP[x][y], so points give the column first and
 * (3, 3) is the centre. Each case builds its own state, so cases do not depend on their order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/rules/Captures.h"
#include "game/rules/Legality.h"
#include "game/rules/Outcome.h"
#include "game/rules/StartingPosition.h"
#include "tests/game/BoardDiagram.h"

namespace gw {
namespace {

using test::Diagram;
using test::Draw;

TEST(StartingPositionTest, LaysOutPiecesSerialsAndSideToMove) {
    // Turn, move count and king position start with leftover values, so the comparison with the
    // expected state shows that a local setup overwrites them.
    GameState state;
    state.turn = COP_SIDE;
    state.MoveCount = 17;
    state.kingRow = state.kingCol = 0;
    SetupCheckersMap(state, /*isMpGame=*/false);

    const GameState expected = Diagram({"#.Z.Z.#",
                                        ".......",
                                        "Z..C..Z",
                                        "..CKC..",
                                        "Z..C..Z",
                                        ".......",
                                        "#.Z.Z.#"});
    EXPECT_EQ(Draw(state), Draw(expected));
    EXPECT_EQ(state, expected);  // also the serials, kingRow/kingCol, turn 0 and MoveCount 0

    // The numbering online moves rely on.
    const std::vector<std::pair<Point2D, int>> serials = {
        {{0, 2}, 0}, {{0, 4}, 1}, {{2, 0}, 2}, {{2, 3}, 3}, {{2, 6}, 4}, {{3, 2}, 5},  {{3, 3}, 6},
        {{3, 4}, 7}, {{4, 0}, 8}, {{4, 3}, 9}, {{4, 6}, 10}, {{6, 2}, 11}, {{6, 4}, 12}};
    // Serials count occupied squares only, x in the outer loop and y in the inner one: column 0
    // gives 0 and 1, column 2 gives 2 to 4, and the king on (3, 3) gets 6. Changing the order in
    // which setup places pieces would renumber them.
    for (const auto& [square, serial] : serials) EXPECT_EQ(state.at(square).serial, serial);
    int empty = 0;
    for (auto& column : state.taflMAP)
        for (const Tile& tile : column) empty += tile.piece == EMPTY;
    // 49 squares less 13 pieces leaves 36; the 4 corners hold a value other than EMPTY, which
    // leaves 32.
    EXPECT_EQ(empty, 32);
}

TEST(StartingPositionTest, OnlineGameKeepsTheSideToMoveAndSpriteMakerGivesSerials) {
    GameState state;
    state.turn = COP_SIDE;
    std::vector<Point2D> made;
    // The callback's return value becomes the piece's serial. The square is recorded before the
    // size is read, so the first piece gets 101 and the thirteenth, on (6, 4), gets 113.
    SetupCheckersMap(state, /*isMpGame=*/true, [&](Point2D square, int) {
        made.push_back(square);
        return 100 + static_cast<int>(made.size());
    });
    EXPECT_EQ(state.turn, COP_SIDE);
    // Stops the test here on a wrong count, as front() on an empty vector is undefined.
    ASSERT_EQ(made.size(), 13u);
    EXPECT_EQ(made.front(), Point2D(0, 2));
    EXPECT_EQ(state.at(Point2D(6, 4)).serial, 113);
}

// One slide on a drawn board. A piece has to stand on `from`, because the loop reads there whether
// the mover is the king.
struct MoveCase {
    const char* name;
    std::array<std::string, 7> board;
    Point2D from, to;
    bool legal;
};

TEST(IsValidMoveTest, Table) {
    // A cop above the empty centre, the king aside.
    const std::array<std::string, 7> copAbove = {".......", ".K.C...", ".......", ".......",
                                                 ".......", ".......", "......."};
    // The king above the empty centre.
    const std::array<std::string, 7> kingAbove = {".......", "...K...", ".......", ".......",
                                                  ".......", ".......", "...Z..."};
    // Zombies on the top edge and the centre row.
    const std::array<std::string, 7> zombies = {"..Z.K..", ".......", ".......", ".Z...Z.",
                                                ".......", ".C.....", "......."};
    // Destinations off the board, such as x = 7 or y = -1, are part of the table and must simply
    // be refused. Corners and the centre are drawn as '.' here, yet their rules still apply: the
    // zombie on (1, 3) may go to (2, 3), but neither onto (3, 3) nor across it to (4, 3), while
    // the king may do both.
    const std::vector<MoveCase> cases = {
        {"cop passes the empty centre", copAbove, {3, 1}, {3, 5}, false},
        {"cop stops on the empty centre", copAbove, {3, 1}, {3, 3}, false},
        {"cop stops before the centre", copAbove, {3, 1}, {3, 2}, true},
        {"cop moves away from the centre", copAbove, {3, 1}, {3, 0}, true},
        {"cop moves along its row", copAbove, {3, 1}, {6, 1}, true},
        {"cop moves diagonally", copAbove, {3, 1}, {4, 2}, false},
        {"cop leaves the board", copAbove, {3, 1}, {7, 1}, false},
        {"cop leaves the board upward", copAbove, {3, 1}, {3, -1}, false},
        {"cop onto its own square", copAbove, {3, 1}, {3, 1}, false},
        {"cop onto the king", copAbove, {3, 1}, {1, 1}, false},
        {"cop jumps the king", copAbove, {3, 1}, {0, 1}, false},
        {"king passes the empty centre", kingAbove, {3, 1}, {3, 5}, true},
        {"king stops on the centre", kingAbove, {3, 1}, {3, 3}, true},
        {"king onto a zombie", kingAbove, {3, 1}, {3, 6}, false},
        {"king onto a corner", zombies, {4, 0}, {6, 0}, true},
        {"king passes a zombie toward a corner", zombies, {4, 0}, {0, 0}, false},
        {"zombie onto a corner with a clear path", zombies, {2, 0}, {0, 0}, false},
        {"zombie next to a corner", zombies, {2, 0}, {1, 0}, true},
        {"zombie toward the centre from the left", zombies, {1, 3}, {2, 3}, true},
        {"zombie onto the centre from the left", zombies, {1, 3}, {3, 3}, false},
        {"zombie across the centre from the left", zombies, {1, 3}, {4, 3}, false},
        {"zombie onto the centre from the right", zombies, {5, 3}, {3, 3}, false},
        {"zombie toward the centre from the right", zombies, {5, 3}, {4, 3}, true},
        {"zombie away from the centre", zombies, {1, 3}, {0, 3}, true},
        {"cop onto the bottom-left corner", zombies, {1, 5}, {0, 5}, true},
        {"cop passes next to a corner", zombies, {1, 5}, {1, 6}, true},
    };
    for (const MoveCase& c : cases) {
        const GameState state = Diagram(c.board);
        const bool isKing = state.at(c.from).piece == MAYOR;
        // IsValidMove takes the destination before the origin, the reverse of the order in
        // MoveCase; both are Point2D, so a swap would still compile.
        EXPECT_EQ(IsValidMove(state, c.to, c.from, isKing), c.legal) << c.name;
    }
}

TEST(IsValidMoveTest, OriginOffTheBoardIsRefusedNotReadOutside) {
    const GameState state = Diagram({".......", ".......", ".......", ".......", ".......", ".......", "......."});
    // Origin and destination share an empty row and the destination is on the board, so only the
    // origin's range gives a reason to refuse. The king flag is written out because there is no
    // square to read it from.
    EXPECT_FALSE(IsValidMove(state, Point2D(0, 1), Point2D(-40, 1), false));
    EXPECT_FALSE(IsValidMove(state, Point2D(6, 1), Point2D(1000, 1), true));
}

TEST(MobilityTest, CountsLegalDestinationsInEachDirection) {
    const GameState cop = Diagram({".......", ".K.C...", ".......", ".......", ".......", ".......", "......."});
    EXPECT_EQ(Mobility_Factor(cop, 3, 1, 0, false), 3);  // x + 1: (4,1) (5,1) (6,1)
    EXPECT_EQ(Mobility_Factor(cop, 3, 1, 1, false), 1);  // x - 1: (2,1), then the king
    EXPECT_EQ(Mobility_Factor(cop, 3, 1, 2, false), 1);  // y - 1: (3,0)
    EXPECT_EQ(Mobility_Factor(cop, 3, 1, 3, false), 1);  // y + 1: (3,2), never the centre
    // A direction outside 0 to 3 gives -1, which keeps it apart from 0, a valid direction with no
    // free square.
    EXPECT_EQ(Mobility_Factor(cop, 3, 1, 4, false), -1);
    // The flag decides, not the piece on the square: the same cop counted as king gets (3, 2) to
    // (3, 6).
    EXPECT_EQ(Mobility_Factor(cop, 3, 1, 3, true), 5);  // as king: across the centre to (3,6)

    GameState king = Diagram({".......", "...K...", ".......", ".......", ".......", ".......", "...Z..."});
    // From (3, 1): three squares to the right, three to the left, one up, and four down to (3, 5),
    // where the zombie on (3, 6) stops it.
    EXPECT_EQ(kingMobility(king), 3 + 3 + 1 + 4);
    GameState start;
    SetupCheckersMap(start, false);
    EXPECT_EQ(kingMobility(start), 0);
    // GetMoves counts open neighbouring squares, not the length of slides: the cop on (3, 2) could
    // slide left to (2, 2) or (1, 2), yet that side adds one. So 8 zombies give 8 * 3 and 4 cops
    // give 4 * 3.
    EXPECT_EQ(GetMoves(start, ZOMBIE_SIDE), 24);  // each zombie: two steps along its edge, one inward
    EXPECT_EQ(GetMoves(start, COP_SIDE), 12);     // each cop: three open neighbours; the king none
    EXPECT_EQ(GetMoves(start, 2), 0);
}

// `kills` is an ordered list: the test compares it index by index, so the right squares in another
// order fail.
struct KillCase {
    const char* name;
    std::array<std::string, 7> board;
    Point2D from, to;
    std::vector<Point2D> kills;
};

TEST(GetKillsTest, Table) {
    // A victim falls when it stands between the destination and an anvil: a piece of the mover's
    // side other than the king, a corner, or the empty centre. In the first case the zombie
    // arriving on (2, 0) pins the cop on (1, 0) against the corner (0, 0). Captures are listed
    // left, right, above, below, so the mover on (4, 2) gives (3, 2), (5, 2), (4, 1), (4, 3).
    // Mobility_Factor numbers its directions differently, with right before left.
    const std::vector<KillCase> cases = {
        {"zombie against a corner", {"#C.....", "..Z....", ".......", ".......", ".......", ".......", "...K..."},
         {2, 1}, {2, 0}, {{1, 0}}},
        {"cop against the king: no anvil", {".......", ".KZ....", ".......", ".......", ".......", "...C...", "......."},
         {3, 5}, {3, 1}, {}},
        {"king next to a flanked zombie captures nothing", {".......", ".CZ....", ".......", ".......", ".......", "...K...", "......."},
         {3, 5}, {3, 1}, {}},
        {"king never flanked", {".......", ".ZK....", ".......", ".......", ".......", "...Z...", "......."},
         {3, 5}, {3, 1}, {}},
        {"zombie against the empty centre", {".......", ".......", "...C...", ".......", ".......", ".K.....", "...Z..."},
         {3, 6}, {3, 1}, {{3, 2}}},
        {"cop against the empty centre", {".......", ".......", ".......", "..Z....", ".......", ".K.....", ".C....."},
         {1, 6}, {1, 3}, {{2, 3}}},
        {"centre holding the king is no anvil", {".......", ".......", "...C...", "...K...", ".......", ".......", "...Z..."},
         {3, 6}, {3, 1}, {}},
        {"cop against a cop", {".......", ".......", ".......", ".......", ".......", ".CZ..K.", "...C..."},
         {3, 6}, {3, 5}, {{2, 5}}},
        {"no anvil beyond the edge", {".......", ".......", ".......", ".......", ".......", "Z......", ".C...K."},
         {1, 6}, {1, 5}, {}},
        {"three captures in the rules' order", {".......", ".......", "..C....", "..Z....", "CZ....C", "..Z....", "..C..K."},
         {6, 4}, {2, 4}, {{1, 4}, {2, 3}, {2, 5}}},
        // Not reachable in play (the mover arrives through one neighbour), but the record holds four.
        {"four captures", {"....C.C", "....Z..", "..CZ.ZC", "....Z..", "....C..", ".......", ".K....."},
         {6, 0}, {4, 2}, {{3, 2}, {5, 2}, {4, 1}, {4, 3}}},
    };
    for (const KillCase& c : cases) {
        const GameState state = Diagram(c.board);
        CBmove move(c.from, c.to);
        // The board is the one before the move, with the mover still on `from`. GetKills does not
        // ask whether the move is legal: some cases slide through other pieces, as from (3, 6) to
        // (3, 1) past the cop on (3, 2).
        GetKills(state, move);
        // A wrong count ends the whole test, so the loop below does not compare entries that were
        // not recorded.
        ASSERT_EQ(move.killCount, c.kills.size()) << c.name;
        for (size_t i = 0; i < c.kills.size(); ++i) EXPECT_EQ(move.kills[i], c.kills[i]) << c.name << " #" << i;
    }
}

// Both wins false means that play goes on. A captured king goes with a zombie win, but zombies can
// also win without a capture.
struct OutcomeCase {
    const char* name;
    std::array<std::string, 7> board;
    bool kingCaptured, copsWin, zombiesWin;
};

TEST(OutcomeTest, Table) {
    // The king is captured when each of his four sides is closed by a zombie, the board's edge, a
    // corner or the empty centre. On (1, 0) the edge and the corner close two sides, so two
    // zombies are enough; on the centre it takes four. A side that cannot move loses: the zombie
    // on (0, 1) has cops beside and below it and a corner above that it may not enter. In the last
    // case the cop beside the king keeps him from being captured, but neither of them can move, so
    // the zombies win.
    const std::vector<OutcomeCase> cases = {
        {"start", {"#.Z.Z.#", ".......", "Z..C..Z", "..CKC..", "Z..C..Z", ".......", "#.Z.Z.#"}, false, false, false},
        {"king on the edge, three zombies", {".......", ".......", "Z......", "KZ.....", "Z......", ".......", "......."},
         true, false, true},
        {"king on the edge, two zombies", {".......", ".......", "Z......", "KZ.....", ".......", ".......", "......."},
         false, false, false},
        {"king against the empty centre", {".......", "...Z...", "..ZKZ..", ".......", ".......", ".......", "......."},
         true, false, true},
        {"king on the centre, four zombies", {".......", ".......", "...Z...", "..ZKZ..", "...Z...", ".......", "......."},
         true, false, true},
        {"king on the centre, a cop beside", {".......", ".......", "...Z...", "..ZKZ..", "...C...", ".......", "......."},
         false, false, false},
        {"king beside a corner", {".KZ....", ".Z.....", ".......", ".......", ".......", ".......", "......."},
         true, false, true},
        {"a cop is no attacker", {".......", "...C...", "..ZKZ..", ".......", ".......", ".......", "......."},
         false, false, false},
        {"king on a corner", {"K.Z....", ".......", ".......", ".......", ".......", ".......", "......."},
         false, true, false},
        {"zombies cannot move", {".......", "ZC.....", "C......", ".......", ".......", ".....K.", "......."},
         false, true, false},
        {"cops cannot move", {".......", ".......", "ZZ.....", "KCZ....", "ZZ.....", ".......", "......."},
         false, false, true},
    };
    for (const OutcomeCase& c : cases) {
        const GameState state = Diagram(c.board);
        EXPECT_EQ(KingCaptured(state), c.kingCaptured) << c.name;
        EXPECT_EQ(CheckWin(state, COP_SIDE), c.copsWin) << c.name;
        EXPECT_EQ(CheckWin(state, ZOMBIE_SIDE), c.zombiesWin) << c.name;
        // 2 is neither side, so it has not won even on boards where one side has.
        EXPECT_FALSE(CheckWin(state, 2)) << c.name;
    }
}

TEST(OutcomeTest, KingReachingACornerWins) {
    GameState state = Diagram({"..K.Z..", ".......", ".......", ".......", ".......", ".......", "Z......"}, COP_SIDE);
    EXPECT_FALSE(IsValidMove(state, Point2D(0, 0), Point2D(4, 0), false));  // a zombie may not go there
    ASSERT_TRUE(IsValidMove(state, Point2D(0, 0), Point2D(2, 0), true));
    // The move is made by hand, and the tile has to be copied before its old square is cleared or
    // the king would be lost. kingRow and kingCol are not updated, so the escape has to show from
    // the tiles.
    state.taflMAP[0][0] = state.taflMAP[2][0];
    state.taflMAP[2][0] = Tile{};
    EXPECT_TRUE(CheckKingEscaped(state));
    EXPECT_TRUE(CheckWin(state, COP_SIDE));
}

}  // namespace
}  // namespace gw
