/*
 * Checks the move record that two peers exchange, first as bytes and then as something to be
 * judged. The CBmove tests pin the 56-byte layout by turning one known move into bytes and back,
 * and require a buffer of another size to be refused with the output left alone. The ReceivedMove
 * tests then hold such moves against a position: a table pairs altered copies of one legal capture
 * with the error expected, and a seeded loop feeds random bytes through reading, checking, playing
 * and taking back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "game/rules/CBmove.h"
#include "game/rules/MovePlay.h"
#include "game/rules/ReceivedMove.h"
#include "game/rules/StartingPosition.h"
#include "tests/game/BoardDiagram.h"

namespace gw {
namespace {

using test::Diagram;

// Fills the fourth kill slot although killCount is 3, because the byte tests expect all four slots
// on the wire whatever the count says.
CBmove KnownMove() {
    CBmove m(Point2D(6, 4), Point2D(2, 4));
    m.kills[0] = Point2D(1, 4);
    m.kills[1] = Point2D(2, 3);
    m.kills[2] = Point2D(2, 5);
    m.kills[3] = Point2D(-1, 0x01020304);  // not a square: shows the byte order and the sign
    m.killSerials[0] = 9;
    m.killSerials[1] = 3;
    m.killSerials[2] = 4;
    m.killSerials[3] = 0xAB;
    m.killCount = 3;
    m.facing = 3;
    m.movedSerial = 12;
    return m;
}

TEST(CBmoveTest, WireBytesOffsetByOffset) {
    const auto bytes = KnownMove().toBytes();
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0, 4, 0, 0, 0,                          //  0 kills[0] (1, 4)
        2, 0, 0, 0, 3, 0, 0, 0,                          //  8 kills[1] (2, 3)
        2, 0, 0, 0, 5, 0, 0, 0,                          // 16 kills[2] (2, 5)
        0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,  // 24 kills[3] (-1, 0x01020304)
        9, 3, 4, 0xAB,                                   // 32 killSerials
        6, 0, 0, 0, 4, 0, 0, 0,                          // 36 from (6, 4)
        2, 0, 0, 0, 4, 0, 0, 0,                          // 44 to (2, 4)
        3,                                               // 52 killCount
        3,                                               // 53 facing (west)
        12,                                              // 54 movedSerial
        0,                                               // 55 padding
    };
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    // On this (little-endian) host the record's own memory is the same wire format.
    if constexpr (std::endian::native == std::endian::little) {
        // The comparison covers all 56 bytes, so the padding byte at offset 55 has to be zero in
        // memory too, as it is in the expected bytes.
        const CBmove m = KnownMove();
        EXPECT_EQ(std::memcmp(&m, bytes.data(), CBmove::WIRE_SIZE), 0);
    }
}

TEST(CBmoveTest, FromBytesReadsExactly56Bytes) {
    const auto bytes = KnownMove().toBytes();
    CBmove read;
    ASSERT_TRUE(CBmove::fromBytes(bytes, read));
    EXPECT_EQ(read, KnownMove());

    // Serves as a marker: a refused read must leave the caller's move as it was, not half filled.
    const CBmove untouched(Point2D(1, 1), Point2D(1, 2));
    for (size_t size : {size_t(0), size_t(55), size_t(57)}) {
        std::vector<uint8_t> wrong(bytes.begin(), bytes.end());
        // Growing to 57 appends a zero behind a complete valid record, so the size alone is the
        // reason to refuse it; 55 cuts off just the padding byte.
        wrong.resize(size);
        CBmove out = untouched;
        EXPECT_FALSE(CBmove::fromBytes(wrong, out)) << size;
        EXPECT_EQ(out, untouched);
    }
}

TEST(CBmoveTest, ANewMoveIsAllZeroButItsSquares) {
    // Squares are two 4-byte numbers, x first: from.x lies at 36, from.y at 40, to.x at 44 and
    // to.y at 48. With (2, 0) to (2, 1) that leaves 2, 0, 2 and 1 there, and zero elsewhere.
    const auto bytes = CBmove(Point2D(2, 0), Point2D(2, 1)).toBytes();
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], (i == 36 || i == 44 ? 2 : i == 48 ? 1 : 0)) << "offset " << i;
}

struct ReceivedCase {
    const char* name;
    CBmove move;
    MoveError error;
};

TEST(ReceivedMoveTest, Table) {
    // The cops to move; a cop at (6,4) captures three zombies by moving to (2,4).
    const GameState state = Diagram({".......", ".......", "..C....", "..Z....", "CZ....C", "..Z....", "..C..K."}, COP_SIDE);
    // Point2D is column, then row. The cop slides left along row 4 to column 2, where each zombie
    // beside it has a cop on its far side: (0,4), (2,2) and (2,6).
    CBmove good(Point2D(6, 4), Point2D(2, 4));
    good.kills[0] = Point2D(1, 4);
    good.kills[1] = Point2D(2, 3);
    good.kills[2] = Point2D(2, 5);
    good.killCount = 3;
    good.facing = 3;
    good.movedSerial = 200;  // the sender's serial is not judged

    // Changes a copy, so each case departs from the legal move just in what its lambda sets and no
    // case affects the next.
    auto with = [&](auto change) {
        CBmove m = good;
        change(m);
        return m;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int. The
    // extra capture names (0, 4), a square on the board, so it gets past the OffBoard check and
    // fails as WrongCaptures.
    const std::vector<ReceivedCase> cases = {
        {"the legal move", good, MoveError::None},
        {"from off the board", with([](CBmove& m) { m.from = Point2D(7, 4); }), MoveError::OffBoard},
        {"to off the board", with([](CBmove& m) { m.to = Point2D(2, -2147483647 - 1); }), MoveError::OffBoard},
        {"a capture off the board", with([](CBmove& m) { m.kills[1] = Point2D(2, 99); }), MoveError::OffBoard},
        {"five captures", with([](CBmove& m) { m.killCount = 5; }), MoveError::TooManyKills},
        {"255 captures", with([](CBmove& m) { m.killCount = 255; }), MoveError::TooManyKills},
        {"nothing on from", with([](CBmove& m) { m.from = Point2D(5, 4); }), MoveError::NoPiece},
        {"a zombie on the cops' turn", CBmove(Point2D(2, 3), Point2D(3, 3)), MoveError::WrongSide},
        {"a diagonal move", with([](CBmove& m) { m.to = Point2D(5, 3); m.killCount = 0; }), MoveError::IllegalMove},
        {"a capture left out", with([](CBmove& m) { m.killCount = 2; }), MoveError::WrongCaptures},
        {"captures out of order", with([](CBmove& m) { std::swap(m.kills[0], m.kills[1]); }), MoveError::WrongCaptures},
        {"a capture too many", with([](CBmove& m) { m.kills[3] = Point2D(0, 4); m.killCount = 4; }), MoveError::WrongCaptures},
    };
    for (const ReceivedCase& c : cases) EXPECT_EQ(CheckReceivedMove(state, c.move, COP_SIDE), c.error) << c.name;
    // Without an expected side, a legal zombie move passes.
    EXPECT_EQ(CheckReceivedMove(state, CBmove(Point2D(2, 3), Point2D(3, 3)), -1), MoveError::IllegalMove);
    // Column 1 is empty at rows 5 and 6, so the way is free. The cops are to move in this
    // position, so None here shows that -1 drops the side check.
    EXPECT_EQ(CheckReceivedMove(state, CBmove(Point2D(1, 4), Point2D(1, 6)), -1), MoveError::None);
    EXPECT_STRNE(describe(MoveError::WrongCaptures), "");
}

// Bytes from a peer can be anything: none of them may crash, and every one accepted must play and
// take back cleanly.
TEST(ReceivedMoveTest, RandomDataIsRefusedOrPlaysCleanly) {
    GameState start;
    SetupCheckersMap(start, false);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated and the count
    // of accepted moves does not vary.
    std::mt19937 random(7);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::array<uint8_t, CBmove::WIRE_SIZE> bytes;
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        // Keep the squares small half of the time, so that some moves are legal.
        if (i % 2 == 0)
            for (size_t at : {size_t(36), size_t(40), size_t(44), size_t(48)}) {
                // One low byte from 0 to 6 with three zero bytes above it reads as a coordinate on
                // the 7 by 7 board. Wholly random 4-byte values would hardly ever land there.
                bytes[at] = static_cast<uint8_t>(random() % 7);
                bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
                bytes[52] = 0;
            }
        CBmove move;
        const MoveError error = ReadReceivedMove(bytes, start, move, ZOMBIE_SIDE);
        if (error != MoveError::None) continue;
        ++accepted;
        // Plays on a copy, so that start stays the position every round is checked against and can
        // be compared with the result after taking back.
        GameState state = start;
        domoveAI(state, move);
        undomoveAI(state, move);
        EXPECT_EQ(state, start);
    }
    // Guards the loop itself: if every input were refused, the play and take-back check would pass
    // without having run.
    EXPECT_GT(accepted, 10);
    CBmove out;
    EXPECT_EQ(ReadReceivedMove(std::vector<uint8_t>(10, 0), start, out), MoveError::WrongSize);
}

}  // namespace
}  // namespace gw
