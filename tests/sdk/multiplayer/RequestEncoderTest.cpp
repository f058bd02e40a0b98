// Every request byte for byte: version, command byte, body as laid out on the wire, CRC-32 trailer.
#include <gtest/gtest.h>

#include <functional>

#include "sdk/multiplayer/GWMPRequestEncoder.h"
#include "tests/sdk/multiplayer/WireBytes.h"

namespace gw {
namespace {

using test::Bytes;
using test::WireBytes;

struct Requests : ::testing::Test {
    Bytes encoded(const GWMPEncoded& e) {
        EXPECT_TRUE(e.result.ok()) << e.result.message();
        // The requests of a test share one buffer, and the next encoding overwrites it. The copy
        // keeps this one, and it stops at e.size because bytes of an earlier, longer request may
        // still lie behind.
        return Bytes(buffer.begin(), buffer.begin() + static_cast<long>(e.size));
    }
    GWMPOptionTables tables;
    GWMPRequestEncoder encoder{tables};
    // Written with parentheses to get that many zero bytes; braces around the number would mean a
    // list of one element.
    Bytes buffer = Bytes(kGWMPRequestBufferSize);
};

TEST_F(Requests, EveryCommandByteForByte) {
    // Every byte differs from the others, so data that is shifted or out of order cannot compare
    // equal.
    std::vector<uint8_t> move56(56);
    for (size_t i = 0; i < move56.size(); ++i) move56[i] = static_cast<uint8_t>(i);

    struct Case {
        const char* name;
        std::function<GWMPEncoded()> encode;
        Bytes body;  // without the trailer
    };
    // The bodies are written out by hand: version 3 as a u16, the command byte (1, 8, 10, 11 or
    // 12), then the fields. The lambdas only run in the loop below, one at a time, as they all
    // write into the same buffer.
    const Case cases[] = {
        {"login",
         [&] { return encoder.login({"override", "client", "user42", "token", "1.0"}, buffer); },
         WireBytes().u16(3).u8(1).str("override").str("client").str("user42").str("token").u8(0x01).str("1.0")},
        {"getGames without actions",
         [&] { return encoder.getGames({0xA1B2C3D4, 10, {}}, buffer); },
         WireBytes().u16(3).u8(8).u32(0xA1B2C3D4).u8(10).u8(0).raw({0xF1, 0x01})},
        {"getGames with every action",
         [&] {
             GWMPGetGamesRequest r{7, 0, {}};
             r.actions.push_back({1, 3, "tafl", Value::dict({{"maxPlayers", 2}, {"firstPlayer", 1}}), false});
             r.actions.push_back({2, 4, "tafl", Value::dict({{"turnTimeFilter", Value::array({60})}}), false});
             r.actions.push_back({3, 5, "tafl", Value::dict(), false});
             // For a find, a missing definition id goes out as a string of length 0. A create
             // without one is refused instead.
             r.actions.push_back({2, 1, std::nullopt, Value::dict(), false});
             // From here the numbers differ between request and wire: 4, 5 and 6 travel as 6, 4
             // and 5. Copied straight through, this cancel would arrive as a close. These actions
             // carry just their number and slot, with no definition or options.
             r.actions.push_back({4, 6, std::nullopt, Value(), false});
             r.actions.push_back({5, 7, std::nullopt, Value(), false});
             r.actions.push_back({6, 8, std::nullopt, Value(), false});
             // The last member reaches the wire only for action 7, as one byte, 1 or 0.
             r.actions.push_back({7, 9, std::nullopt, Value(), true});
             r.actions.push_back({7, 10, std::nullopt, Value(), false});
             return encoder.getGames(r, buffer);
         },
         WireBytes()
             .u16(3).u8(8).u32(7).u8(0).u8(9).raw({0xF1, 0x01})
             .u8(1).u8(3).str("tafl").raw({0x88, 0x01, 0x02, 0x01})  // create: presence, maxPlayers, firstPlayer
             .u8(2).u8(4).str("tafl").u8(0x20).u8(1).u32(60)        // find: the filter array
             .u8(3).u8(5).str("tafl").u8(0x00)                       // find or create without options
             .u8(2).u8(1).u16(0).u8(0x00)                            // find naming no definition
             .u8(6).u8(6)                                            // cancel travels as 6
             .u8(4).u8(7)                                            // close as 4
             .u8(5).u8(8)                                            // rematch as 5
             .u8(7).u8(9).u8(1)                                      // challenge accepted
             .u8(7).u8(10).u8(0)},                                   // challenge rejected
        {"sendMoves of every code",
         [&] {
             GWMPSendMovesRequest r{0x01020304, 0x1122334455667788ull, {}, "Your turn"};
             r.moves.push_back({0, 4, move56, 0, 0, 0, {}});
             // A move of code 3 has a data length like one of code 0, so with no data it still
             // writes a u16 of 0. Codes 4 and 5 write three single bytes instead, and code 6 a
             // count with its ranks.
             r.moves.push_back({3, 5, {}, 0, 0, 0, {}});
             r.moves.push_back({4, 6, {}, 1, 0, 2, {}});
             r.moves.push_back({5, 7, {}, 0, 1, 0, {}});
             r.moves.push_back({6, 8, {}, 0, 0, 0, {2, 1}});
             return encoder.sendMoves(r, buffer);
         },
         WireBytes()
             .u16(3).u8(10).u32(0x01020304).u64(0x1122334455667788ull).u8(5).u8(0x01).str("Your turn")
             .u8(0).u16(4).u16(56).raw(move56)
             .u8(3).u16(5).u16(0)
             .u8(4).u16(6).u8(1).u8(0).u8(2)
             .u8(5).u16(7).u8(0).u8(1).u8(0)
             .u8(6).u16(8).u8(2).u8(2).u8(1)},
        {"sendMoves without a push text",
         [&] { return encoder.sendMoves({1, 2, {}, std::nullopt}, buffer); },
         WireBytes().u16(3).u8(10).u32(1).u64(2).u8(0).u8(0x00)},
        {"getMoves",
         [&] { return encoder.getMoves({9, 0xFFFFFFFFFFFFFFFFull, 12, 256, 3}, buffer); },
         WireBytes().u16(3).u8(11).u32(9).u64(0xFFFFFFFFFFFFFFFFull).u16(12).u16(256).u16(3).u8(0x01)},
        {"sendAnomalies",
         [&] {
             GWMPSendAnomaliesRequest r{5, 6, {}};
             // Serials from 300 up need both bytes of their u16; an encoder that kept just one
             // would send 44. The second member picks the layout: 0 and 1 are followed by three
             // single bytes, 2 by a count and its states.
             r.anomalies.push_back({300, 0, 1, 0, 7, {}});
             r.anomalies.push_back({301, 1, 0, 1, 0, {}});
             r.anomalies.push_back({302, 2, 0, 0, 0, {1, 2, 3}});
             return encoder.sendAnomalies(r, buffer);
         },
         WireBytes()
             .u16(3).u8(12).u32(5).u64(6).u8(3).u8(0)
             .u16(300).u8(0).u8(1).u8(0).u8(7)
             .u16(301).u8(1).u8(0).u8(1).u8(0)
             .u16(302).u8(2).u8(3).raw({1, 2, 3})},
    };
    for (const auto& c : cases) {
        const GWMPEncoded e = c.encode();
        // encoded() also checks that the encoding succeeded. The trailer is compared twice, here
        // as part of the expected bytes and below by the matching function over the request as a
        // whole.
        EXPECT_EQ(encoded(e), test::withTrailer(c.body)) << c.name;
        EXPECT_TRUE(GWMPRequestTrailerMatches(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(e.size)))) << c.name;
    }
}

// One request pinned down whole, trailer included, so that the bytes on the wire never drift.
TEST_F(Requests, GetMovesTrailerIsStable) {
    // Numbers go out with their lowest byte first: 0x11223344 as 44 33 22 11, and 256 as 00 01.
    // The last four bytes are the trailer, given here as fixed values because a mistake shared by
    // the encoder and the helper that builds the other expectations would not show there.
    const Bytes expected = {0x03, 0x00, 0x0b, 0x44, 0x33, 0x22, 0x11, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03,
                            0x02, 0x01, 0x05, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01, 0x4d, 0x12, 0xd8, 0xf8};
    const GWMPGetMovesRequest r{0x11223344, 0x0102030405060708ull, 5, 256, 2};
    EXPECT_EQ(encoded(encoder.getMoves(r, buffer)), expected);
    // Encoding again must give the same bytes: neither the checksum nor the position may carry
    // over from the request before.
    EXPECT_EQ(encoded(encoder.getMoves(r, buffer)), expected);
}

TEST_F(Requests, RequestsTheWireCannotCarryAreRefused) {
    struct Case {
        const char* name;
        std::function<GWMPEncoded()> encode;
        GWMPWireError error;
    };
    // Counts travel in one byte and lengths in two, so 256 or 65536 would be written as 0 and the
    // receiver would misread all that follows. Every case but the last goes one past such a limit,
    // and the whole request is refused.
    const Case cases[] = {
        {"256 lobby actions",
         [&] { return encoder.getGames({1, 0, std::vector<GWMPLobbyAction>(256, {5, 0, {}, {}, false})}, buffer); },
         GWMPWireError::TooLong},
        {"move data over 65535 bytes",
         [&] { return encoder.sendMoves({1, 2, {{0, 0, Bytes(65536), 0, 0, 0, {}}}, {}}, buffer); },
         GWMPWireError::TooLong},
        {"256 moves", [&] { return encoder.sendMoves({1, 2, std::vector<GWMPMoveRecord>(256), {}}, buffer); },
         GWMPWireError::TooLong},
        {"256 finish ranks", [&] { return encoder.sendMoves({1, 2, {{6, 0, {}, 0, 0, 0, Bytes(256)}}, {}}, buffer); },
         GWMPWireError::TooLong},
        {"256 finish states",
         [&] { return encoder.sendAnomalies({1, 2, {{0, 2, 0, 0, 0, Bytes(256)}}}, buffer); }, GWMPWireError::TooLong},
        {"login string over 65535 bytes",
         [&] { return encoder.login({std::string(65536, 'a'), "c", "u", "t", "1"}, buffer); }, GWMPWireError::TooLong},
        // 255 moves of 255 bytes do not fit 64 KiB: refused, never cut.
        {"larger than the buffer",
         [&] {
             // Each move takes 1 + 2 + 2 + 255 = 260 bytes, together 66300. The count and every
             // length are within their limits, so only the room can fail.
             return encoder.sendMoves({1, 2, std::vector<GWMPMoveRecord>(255, {0, 0, Bytes(255), 0, 0, 0, {}}), {}}, buffer);
         },
         GWMPWireError::BufferFull},
    };
    for (const auto& c : cases) {
        const GWMPEncoded e = c.encode();
        EXPECT_EQ(e.result.error, c.error) << c.name;
        // With size 0 a caller has no part of a request to send, even if some bytes had already
        // been written.
        EXPECT_EQ(e.size, 0u) << c.name;
    }
}

// A lobby action the wire cannot carry is left out of the request, and said why; the actions before
// and after it go.
TEST_F(Requests, LobbyActionsTheWireCannotCarryAreLeftOutAndTheOthersGo) {
    const GWMPLobbyAction cancel{4, 1, std::nullopt, Value(), false};
    const GWMPLobbyAction close{5, 2, std::nullopt, Value(), false};
    Value::Array ids(128, Value("x"));
    struct Case {
        const char* name;
        GWMPLobbyAction action;
        GWMPWireError error;
        // Null where the case does not check the wording.
        const char* text;
    };
    // The last two cases differ by one byte of text. A string of 65536 bytes has a length no u16
    // can hold, so it is too long anywhere. One of 65535 could be described, but with its two
    // length bytes it exceeds the 64 KiB buffer.
    const Case cases[] = {
        {"create without a definition id", {1, 0, std::nullopt, Value::dict(), false},
         GWMPWireError::MissingGameDefinition, "slot.gameDefinitionId"},
        {"unknown lobby action", {8, 0, "d", Value(), false}, GWMPWireError::InvalidValue, nullptr},
        {"option value of the wrong kind", {1, 0, "d", Value::dict({{"turnTime", "x"}}), false},
         GWMPWireError::UnknownOptionData, nullptr},
        {"128 challenged players", {1, 0, "d", Value::dict({{"challengeGWUserIds", Value(ids)}}), false},
         GWMPWireError::TooLong, nullptr},
        {"definition id over 65535 bytes", {2, 0, std::string(65536, 'd'), Value::dict(), false},
         GWMPWireError::TooLong, nullptr},
        {"larger than the room left", {1, 0, "d", Value::dict({{"config", std::string(65535, 'c')}}), false},
         GWMPWireError::BufferFull, nullptr},
    };
    // Copied out before the loop, whose encodings overwrite the buffer. Equality with it means
    // that a refused action leaves no bytes behind, and that the action count and the trailer
    // cover only the two that go.
    const Bytes withoutIt = encoded(encoder.getGames({1, 0, {cancel, close}}, buffer));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GWMPEncoded e = encoder.getGames({1, 0, {cancel, c.action, close}}, buffer);
        EXPECT_EQ(encoded(e), withoutIt);
        // The request as a whole still succeeds, so a refusal is told only in this list. The index
        // is the action's place in the request, 1 for the middle one, and not its slot, which is
        // 0.
        ASSERT_EQ(e.refusedActions.size(), 1u);
        EXPECT_EQ(e.refusedActions[0].index, 1u);
        EXPECT_EQ(e.refusedActions[0].result.error, c.error);
        if (c.text) {
            EXPECT_EQ(GWMPWireErrorText(c.error), std::string(c.text));
        }
    }
}

// The trailer must also fit: a request one byte short of its room is refused, not sent without it.
TEST_F(Requests, TheTrailerMustFit) {
    const GWMPGetMovesRequest r{1, 2, 3, 4, 5};
    const size_t whole = encoder.getMoves(r, buffer).size;
    ASSERT_EQ(whole, 26u);
    // 22 bytes of body and 4 of trailer fill the 26 exactly, which is allowed. With 25 the body
    // would fit, but only three bytes of the trailer.
    EXPECT_EQ(encoder.getMoves(r, std::span<uint8_t>(buffer.data(), whole)).size, whole);
    EXPECT_EQ(encoder.getMoves(r, std::span<uint8_t>(buffer.data(), whole - 1)).result.error, GWMPWireError::BufferFull);
}

}  // namespace
}  // namespace gw
