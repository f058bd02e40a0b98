// Every reply read from hand-made bytes, the header rules, and the replies that must be refused:
// truncated, too long, and those whose counts promise more than the bytes hold.
#include <gtest/gtest.h>

#include <functional>

#include "sdk/multiplayer/GWMPReplyDecoder.h"
#include "tests/sdk/multiplayer/WireBytes.h"

namespace gw {
namespace {

using test::Bytes;
using test::WireBytes;

// Starts a successful reply: status 0, getGamesPeriod 5, getMovesPeriod 10. The u8 chain yields a
// reference to the temporary, so its content is moved out before the temporary ends with the
// statement.
WireBytes ok() { return std::move(WireBytes().u8(0).u8(5).u8(10)); }

// The fields of a game record before its player records, claiming `players` of them.
WireBytes& gameHead(WireBytes& w, uint8_t slot, uint64_t id, uint8_t maxPlayers, uint8_t players, uint8_t state) {
    // These fields take 35 bytes: 1 for the slot, 8 for the id, 4 + 4, 6 for "tafl" with its u16
    // length, and 12. The player count on the next line is written as claimed, with nothing to
    // back it, so a caller can make it lie.
    w.u8(slot).u64(id).u32(0xCAFEBABE).u32(1700000000).str("tafl").u32(86400).u32(120).u32(7);
    return w.u8(2).u8(maxPlayers).u8(players).u8(1).u8(0).u8(0).u8(0).u8(state);
}

// A game record up to its options; `players` player records follow with indexes 0, 1, ...
WireBytes& game(WireBytes& w, uint8_t slot, uint64_t id, uint8_t maxPlayers, uint8_t players, uint8_t state) {
    gameHead(w, slot, id, maxPlayers, players, state);
    // The index runs with the loop and is not held below maxPlayers, so asking for more players
    // than maxPlayers gives a record with an index out of range. Ranks are p + 1, which lets a
    // test tell the players apart.
    for (uint8_t p = 0; p < players; ++p) w.u8(p).str("user" + std::to_string(p)).u32(p + 1).u8(0).u32(30);
    return w;
}

Bytes gamesReply() {
    WireBytes w = ok();
    w.u16(2);
    // Two presence bytes name three options, but only two values follow: simultaneous has no value
    // bytes and reads back as an empty string.
    game(w, 3, 0x1122334455667788ull, 2, 2, 2).u8(0xC1).u8(0x01).str("7x7").u8(1);  // config, simultaneous, firstPlayer 1
    game(w, 255, 99, 2, 1, 1).u8(0x10).str("challenger");                  // an incoming challenge
    return w;
}

Bytes movesReply() {
    WireBytes w = ok();
    w.u64(42).u16(3);
    // Each move starts with player, serial, number and code, and the code decides what follows.
    // Code 0 has a u16 length and that many bytes.
    w.u8(1).u16(0).u16(10).u8(0).u16(3).raw({7, 8, 9});  // a move with data
    w.u8(1).u16(1).u16(11).u8(5).u8(0).u8(0).u8(2);      // end turn: the payload's player 0 replaces 1
    // The next field starts right after the code. A decoder that looked for a data length here
    // would take the first bytes of the 55 below for it, and all later fields would shift.
    w.u8(0).u16(4).u16(12).u8(1);                        // code 1 carries nothing
    // After the moves come the turn's elapsed time and the final move's number, then a counted
    // list of player states (closeState and elapsed time, 5 bytes each), then the game update:
    // state 3 and its counted ranks.
    w.u32(55).u16(12).u8(2).u8(0).u32(10).u8(1).u32(20).u8(3).u8(2).u32(1).u32(2);
    return w;
}

struct Replies : ::testing::Test {
    // Must stay declared before the decoder, which is built from it: members are initialized in
    // the order of their declaration.
    GWMPOptionTables tables;
    GWMPReplyDecoder decoder{tables};
};

TEST_F(Replies, LoginAndTheHeader) {
    GWMPLoginReply r;
    ASSERT_TRUE(decoder.login(WireBytes().u8(0).u8(5).u8(10).u32(0xDEADBEEF).bytes(), r).ok());
    // The empty braces stand for a decoding result without an error, so the answer here hangs on
    // the reply's status.
    EXPECT_TRUE(GWMPReplyDecoder::accepted(r, {}));
    EXPECT_EQ(r.token, 0xDEADBEEFu);
    EXPECT_TRUE(r.header.hasPeriods);
    EXPECT_EQ(r.header.getGamesPeriod, 5);
    EXPECT_EQ(r.header.getMovesPeriod, 10);
}

TEST_F(Replies, ShortRepliesAndFailureStatuses) {
    // A reply of four bytes is too short to be read at all: its first byte is 0, yet the status
    // becomes 255 and no periods are taken. From five bytes on the header counts. A failure status
    // ends the reading there, so whatever bytes follow cannot cause an error.
    struct Case {
        const char* name;
        Bytes bytes;
        uint8_t status;
        bool periods;
    };
    const Case cases[] = {
        {"no reply", {}, 255, false},
        {"four bytes", {0, 9, 9, 0}, 255, false},
        {"five bytes, token expired", {4, 6, 7, 0, 0}, 4, true},
        {"network failure with a body not read", {2, 6, 7, 0xFF, 0xFF, 0xFF}, 2, true},
        {"other failure", {9, 1, 1, 0, 0, 0, 0}, 9, true},
    };
    for (const auto& c : cases) {
        GWMPLoginReply r;
        const auto result = decoder.login(c.bytes, r);
        // A failure status is not a decoding error: the result is ok while accepted() is false. A
        // caller that looked only at the result would take an expired token for a login.
        EXPECT_TRUE(result.ok()) << c.name;
        EXPECT_EQ(r.header.status, c.status) << c.name;
        EXPECT_EQ(r.header.hasPeriods, c.periods) << c.name;
        EXPECT_FALSE(GWMPReplyDecoder::accepted(r, result)) << c.name;
        EXPECT_EQ(GWMPReplyDecoder::header(c.bytes).status, c.status) << c.name;
    }
    GWMPLoginReply r;
    // The periods are taken from a failed reply too.
    decoder.login(Bytes{4, 6, 7, 0, 0}, r);
    EXPECT_EQ(r.header.getGamesPeriod, 6);
    EXPECT_EQ(r.header.getMovesPeriod, 7);
}

TEST_F(Replies, Games) {
    GWMPGamesReply r;
    const auto result = decoder.getGames(gamesReply(), r);
    ASSERT_TRUE(result.ok()) << result.message();
    ASSERT_EQ(r.games.size(), 2u);
    const GWMPGameRecord& g = r.games[0];
    EXPECT_EQ(g.gameSlot, 3);
    EXPECT_EQ(g.gameId, 0x1122334455667788ull);
    EXPECT_EQ(g.rseed, 0xCAFEBABEu);
    EXPECT_EQ(g.startDateInSec, 1700000000u);
    EXPECT_EQ(g.gameDefinitionId, std::optional<std::string>("tafl"));
    EXPECT_EQ(g.turnTime, 86400u);
    EXPECT_EQ(g.elapsedTime, 120u);
    EXPECT_EQ(g.moveCount, 7u);
    EXPECT_EQ(g.minPlayers, 2);
    EXPECT_EQ(g.maxPlayers, 2);
    EXPECT_EQ(g.playerCount, 2);
    EXPECT_EQ(g.currentPlayer, 1);
    EXPECT_EQ(g.state, 2);
    ASSERT_EQ(g.players.size(), 2u);
    EXPECT_EQ(g.players[1].playerIndex, 1);
    EXPECT_EQ(g.players[1].userId, std::optional<std::string>("user1"));
    EXPECT_EQ(g.players[1].rank, 2u);
    EXPECT_EQ(g.players[1].elapsedTime, 30u);
    EXPECT_EQ(g.options, Value::dict({{"config", "7x7"}, {"simultaneous", ""}, {"firstPlayer", 1}}));
    EXPECT_EQ(r.games[1].gameSlot, 255);
    EXPECT_EQ(r.games[1].options, Value::dict({{"challengerGWUserId", "challenger"}}));

    GWMPGamesReply empty;
    ASSERT_TRUE(decoder.getGames(WireBytes(ok()).u16(0).bytes(), empty).ok());
    EXPECT_TRUE(empty.games.empty());
}

TEST_F(Replies, SendMovesWithTheGameUpdate) {
    GWMPSendMovesReply r;
    // The u16 before the acknowledged serial is 0xFFFF, so a decoder that took the wrong one of
    // the two would give 65535 instead of 6.
    ASSERT_TRUE(decoder.sendMoves(WireBytes(ok()).u64(42).u16(0xFFFF).u16(6).u8(3).u8(2).u32(1).u32(2).bytes(), r).ok());
    EXPECT_EQ(r.gameId, 42u);
    EXPECT_EQ(r.acknowledgedSerial, 6);
    EXPECT_EQ(r.update.state, 3);
    EXPECT_EQ(r.update.ranks, (std::vector<uint32_t>{1, 2}));

    // Ranks follow only a finished game's state.
    ASSERT_TRUE(decoder.sendMoves(WireBytes(ok()).u64(42).u16(0).u16(6).u8(2).bytes(), r).ok());
    EXPECT_EQ(r.update.state, 2);
    // The same reply object still held the ranks {1, 2} from the first decoding, so this also
    // shows that old ranks do not survive into a later reply.
    EXPECT_TRUE(r.update.ranks.empty());
}

TEST_F(Replies, GetMoves) {
    GWMPGetMovesReply r;
    const auto result = decoder.getMoves(movesReply(), r);
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_EQ(r.gameId, 42u);
    ASSERT_EQ(r.moves.size(), 3u);
    EXPECT_EQ(r.moves[0].number, 10);
    EXPECT_EQ(r.moves[0].move.code, 0);
    EXPECT_EQ(r.moves[0].move.movePlayer, 1);
    EXPECT_EQ(r.moves[0].move.data, (Bytes{7, 8, 9}));
    EXPECT_EQ(r.moves[1].move.code, 5);
    EXPECT_EQ(r.moves[1].move.movePlayerSerial, 1);
    // The record began with player 1. For this code the payload names the player again, and that
    // value wins.
    EXPECT_EQ(r.moves[1].move.movePlayer, 0);
    EXPECT_EQ(r.moves[1].move.nextPlayer, 0);
    EXPECT_EQ(r.moves[1].move.moveReason, 2);
    EXPECT_EQ(r.moves[2].move.code, 1);
    EXPECT_EQ(r.moves[2].move.movePlayer, 0);
    EXPECT_EQ(r.moves[2].move.movePlayerSerial, 4);
    EXPECT_EQ(r.turnElapsedTime, 55u);
    EXPECT_EQ(r.finalMove, 12);
    ASSERT_EQ(r.players.size(), 2u);
    EXPECT_EQ(r.players[1].closeState, 1);
    EXPECT_EQ(r.players[1].elapsedTime, 20u);
    EXPECT_EQ(r.update.state, 3);
    EXPECT_EQ(r.update.ranks, (std::vector<uint32_t>{1, 2}));
}

TEST_F(Replies, SendAnomalies) {
    GWMPSendAnomaliesReply r;
    ASSERT_TRUE(decoder.sendAnomalies(WireBytes(ok()).u64(42).u8(3).raw({0, 1, 255}).bytes(), r).ok());
    EXPECT_EQ(r.gameId, 42u);
    EXPECT_EQ(r.serials, (Bytes{0, 1, 255}));
}

// Each good reply cut at every length is refused with an error, never read out of bounds (the
// sanitizer build checks that); with bytes after its last field it reads as the reply alone.
TEST_F(Replies, TruncatedRepliesAreRefusedAndBytesAfterTheLastFieldAreNotRead) {
    using Decode = std::function<GWMPWireResult(const Bytes&)>;
    // Each reply ends exactly with its last needed field, so that a cut at any length takes away
    // something the decoder must have. Each call decodes into a fresh reply object, and nothing
    // carries over from one cut to the next.
    const std::pair<Bytes, Decode> replies[] = {
        {WireBytes(ok()).u32(1), [&](const Bytes& b) { GWMPLoginReply r; return decoder.login(b, r); }},
        {gamesReply(), [&](const Bytes& b) { GWMPGamesReply r; return decoder.getGames(b, r); }},
        {WireBytes(ok()).u64(1).u16(0).u16(2).u8(3).u8(1).u32(1),
         [&](const Bytes& b) { GWMPSendMovesReply r; return decoder.sendMoves(b, r); }},
        {movesReply(), [&](const Bytes& b) { GWMPGetMovesReply r; return decoder.getMoves(b, r); }},
        {WireBytes(ok()).u64(1).u8(2).raw({4, 5}),
         [&](const Bytes& b) { GWMPSendAnomaliesReply r; return decoder.sendAnomalies(b, r); }},
    };
    for (const auto& [good, decode] : replies) {
        ASSERT_TRUE(decode(good).ok());
        // Shorter replies are left out because they are no error: they decode as no reply, with an
        // ok result.
        for (size_t n = kGWMPMinReplySize; n < good.size(); ++n) {
            const auto r = decode(Bytes(good.begin(), good.begin() + static_cast<long>(n)));
            // Which error it is depends on where the cut falls. The anomalies reply has 3 + 8 + 1
            // + 2 = 14 bytes: cut to 13 it still counts two serials but holds one, a lying length,
            // while cut to 11 it has lost the count itself.
            EXPECT_TRUE(r.error == GWMPWireError::Truncated || r.error == GWMPWireError::LyingLength)
                << "cut at " << n << " of " << good.size() << ": " << r.message();
        }
        Bytes longer = good;
        longer.insert(longer.end(), {0, 0xFF, 7});
        EXPECT_TRUE(decode(longer).ok()) << decode(longer).message();
    }
}

TEST_F(Replies, RepliesOverTheSizeBoundAreRefusedWhole) {
    // All zeros would start with status 0, a success, if the header were read. The checks below
    // show that it is not: the status stays that of no reply, and no periods are taken.
    Bytes huge(kGWMPMaxReplySize + 1, 0);
    GWMPGamesReply r;
    EXPECT_EQ(decoder.getGames(huge, r).error, GWMPWireError::Oversized);
    EXPECT_FALSE(r.header.hasPeriods);
    EXPECT_EQ(r.header.status, kGWMPStatusNoReply);
    EXPECT_FALSE(GWMPReplyDecoder::header(huge).hasPeriods);
}

// Counts and lengths that promise more than the bytes hold are refused before anything is allocated
// for them.
TEST_F(Replies, LyingLengthsAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<GWMPWireResult(const Bytes&)> decode;
        GWMPWireError error;
        // Where the refused count or length itself stands, counted from the start of the reply,
        // not where the bytes run out. For the anomaly serials that is 3 header bytes + 8 for the
        // game id = 11. Zero means that the case does not check it.
        size_t offset;
    };
    auto games = [&](const Bytes& b) { GWMPGamesReply r; return decoder.getGames(b, r); };
    auto moves = [&](const Bytes& b) { GWMPGetMovesReply r; return decoder.getMoves(b, r); };
    WireBytes manyGames = ok();
    manyGames.u16(0xFFFF);
    // One whole record of 44 bytes follows, so the first game could be read. The count must be
    // refused before that.
    game(manyGames, 0, 1, 2, 0, 1).u8(0);
    WireBytes manyPlayers = ok();
    manyPlayers.u16(1);
    // Only the options byte follows the claimed 200 players. The expected offset adds up to 42,
    // the place of the player count.
    gameHead(manyPlayers, 0, 1, 2, 200, 1).u8(0);
    WireBytes playerBeyond = ok();
    playerBeyond.u16(1);
    // All three player records are really there, with indexes 0, 1 and 2, so no length lies. Index
    // 2 is refused because maxPlayers is 2.
    game(playerBeyond, 0, 1, 2, 3, 2).u8(0);
    WireBytes badOption = ok();
    badOption.u16(1);
    game(badOption, 0, 1, 2, 1, 2).u8(0x02);
    const Case cases[] = {
        {"65535 games in one", manyGames, games, GWMPWireError::LyingLength, 3},
        {"200 players in a record of none", manyPlayers, games, GWMPWireError::LyingLength, 3 + 2 + 1 + 8 + 4 + 4 + 6 + 12 + 2},
        {"player index beyond maxPlayers", playerBeyond, games, GWMPWireError::InvalidValue, 0},
        {"option bit with no option", badOption, games, GWMPWireError::InvalidOptionType, 0},
        {"65535 moves in none", WireBytes(ok()).u64(1).u16(0xFFFF).u32(0).u16(0).u8(0).u8(2), moves,
         GWMPWireError::LyingLength, 11},
        {"move data longer than the reply", WireBytes(ok()).u64(1).u16(1).u8(0).u16(0).u16(0).u8(0).u16(60000).raw({1}),
         moves, GWMPWireError::LyingLength, 19},
        {"finish ranks longer than the reply", WireBytes(ok()).u64(1).u16(1).u8(0).u16(0).u16(0).u8(6).u8(200).raw({1}),
         moves, GWMPWireError::LyingLength, 19},
        {"255 player states in none", WireBytes(ok()).u64(1).u16(0).u32(0).u16(0).u8(255).u8(2), moves,
         GWMPWireError::LyingLength, 19},
        {"255 ranks in none", WireBytes(ok()).u64(1).u16(0).u32(0).u16(0).u8(0).u8(3).u8(255).u32(1), moves,
         GWMPWireError::LyingLength, 21},
        {"255 anomaly serials in two",
         WireBytes(ok()).u64(1).u8(255).raw({1, 2}),
         [&](const Bytes& b) { GWMPSendAnomaliesReply r; return decoder.sendAnomalies(b, r); },
         GWMPWireError::LyingLength, 11},
    };
    for (const auto& c : cases) {
        const auto r = c.decode(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.name << ": " << r.message();
        if (c.offset) {
            EXPECT_EQ(r.offset, c.offset) << c.name;
        }
    }
}

}  // namespace
}  // namespace gw
