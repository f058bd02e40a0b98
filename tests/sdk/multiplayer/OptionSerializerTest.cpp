// Option blocks: presence bytes, value order, every value type both ways, and the blocks that cannot be
// read or written.
#include <gtest/gtest.h>

#include "sdk/multiplayer/GWMPOptionTables.h"
#include "sdk/multiplayer/wn_stream_mfile.h"
#include "tests/sdk/multiplayer/WireBytes.h"

namespace gw {
namespace {

using test::Bytes;
using test::WireBytes;

// Runs option tables against memory streams, so that tests compare plain byte strings with
// dictionaries.
struct OptionBlocks : ::testing::Test {
    // Returns just the bytes written, cut at the stream's position. Without a result pointer a
    // refused write fails the test; with one, the caller judges the outcome, and the bytes
    // returned may be a partial block.
    Bytes write(const GWOptionSerializer& table, const Value& values, GWMPWireResult* result = nullptr) {
        // Room for the longest block that must succeed: 127 strings of two bytes take one presence
        // byte, one count byte and 127 x (2 + 2) bytes, 510 in all.
        Bytes buffer(512);
        _wn_stream_t s;
        wn_stream_mfile_open(&s, buffer.data(), buffer.size(), WN_STREAM_MODE_WRITE, false);
        auto r = table.writeOptions(values, &s);
        if (result) *result = r;
        else EXPECT_TRUE(r.ok()) << r.message();
        buffer.resize(s.position);
        return buffer;
    }
    Bytes bitField(const GWOptionSerializer& table) {
        Bytes buffer(8);
        _wn_stream_t s;
        wn_stream_mfile_open(&s, buffer.data(), buffer.size(), WN_STREAM_MODE_WRITE, false);
        table.writeBitFieldToStream(&s);
        buffer.resize(s.position);
        return buffer;
    }
    // The consumed count is set for refused blocks too, and tells where reading stopped.
    GWMPWireResult read(const GWOptionSerializer& table, const Bytes& bytes, Value& out, size_t* consumed = nullptr) {
        _wn_stream_t s;
        wn_stream_mfile_open_read(&s, bytes.data(), bytes.size(), false);
        auto r = table.readOptionsFromStream(&s, out);
        if (consumed) *consumed = s.position;
        return r;
    }
    GWMPOptionTables tables;
};

TEST(OptionSerializer, ItsOwnSelfTestPasses) { EXPECT_TRUE(GWOptionSerializer::tests()); }

TEST_F(OptionBlocks, PresenceBytesAndValueOrder) {
    struct Case {
        const char* name;
        Value values;
        Bytes expected;
    };
    // In the sorted case 0xC8 is the continuation bit 0x80, simultaneous 0x40 and maxPlayers 0x08;
    // the second byte, 0x01, is firstPlayer. The values 2 and 1 follow, and simultaneous adds none
    // because its bit says it all. In the case with every type, 0x17 is config 0x01, turnTime
    // 0x02, minPlayers 0x04 and challengeGWUserIds 0x10.
    const Case cases[] = {
        {"no registered key", Value::dict({{"unknown", 5}}), {0x00}},
        {"nothing at all", Value::dict(), {0x00}},
        {"firstPlayer alone", Value::dict({{"firstPlayer", 1}}), {0x80, 0x01, 0x01}},
        // Dictionary order is by key; the wire order is by byte and bit.
        {"sorted by byte and bit", Value::dict({{"simultaneous", true}, {"maxPlayers", 2}, {"firstPlayer", 1}}),
         {0xC8, 0x01, 0x02, 0x01}},
        {"every type", Value::dict({{"config", "7x7"}, {"turnTime", 86400}, {"minPlayers", 2},
                                    {"challengeGWUserIds", Value::array({"u1", "u22"})}}),
         WireBytes().u8(0x17).str("7x7").u32(86400).u8(2).u8(2).str("u1").str("u22")},
        {"a non-string config writes length 0", Value::dict({{"config", 12}}), {0x01, 0x00, 0x00}},
        {"u8 keeps the low byte", Value::dict({{"maxPlayers", 0x1FF}}), {0x08, 0xFF}},
    };
    for (const auto& c : cases) EXPECT_EQ(write(tables.createGame, c.values), c.expected) << c.name;

    // The four different bytes of 0x01020304 would reveal a wrong byte order, which a small number
    // such as 60 might not make as plain.
    EXPECT_EQ(write(tables.findGame, Value::dict({{"turnTimeFilter", Value::array({60, 0x01020304})}})),
              Bytes(WireBytes().u8(0x20).u8(2).u32(60).u32(0x01020304)));
}

TEST_F(OptionBlocks, BitFieldsListEveryRegisteredOption) {
    EXPECT_EQ(bitField(tables.gameResponse), (Bytes{0xF1, 0x01}));
    EXPECT_EQ(bitField(tables.getMoves), (Bytes{0x01}));
    // 0xDF is the continuation bit and all the option bits but 0x20. That gap is what the refusal
    // of an unregistered bit relies on further down.
    EXPECT_EQ(bitField(tables.createGame), (Bytes{0xDF, 0x01}));
    // An empty table still writes one byte, since a reader expects at least one presence byte.
    EXPECT_EQ(bitField(GWOptionSerializer{}), (Bytes{0x00}));
}

TEST_F(OptionBlocks, ReadBackEveryType) {
    const Value values = Value::dict({{"config", "cfg"}, {"turnTime", 0xFFFFFFFFu}, {"minPlayers", 2},
                                      {"maxPlayers", 4}, {"turnTimeFilter", Value::array({1, 2, 3})},
                                      {"simultaneous", true}, {"firstPlayer", 1}});
    const Bytes bytes = write(tables.findOrCreateGame, values);
    Value out;
    size_t consumed = 0;
    ASSERT_TRUE(read(tables.findOrCreateGame, bytes, out, &consumed).ok());
    EXPECT_EQ(consumed, bytes.size());
    Value expected = values;
    expected.set("simultaneous", "");  // a flag reads back as ""
    EXPECT_EQ(out, expected);

    const Bytes ids = write(tables.createGame, Value::dict({{"challengeGWUserIds", Value::array({"a", "bc"})}}));
    // The same out is used again and must hold just the new block's keys, so reading replaces what
    // was there instead of adding to it.
    ASSERT_TRUE(read(tables.createGame, ids, out).ok());
    EXPECT_EQ(out, Value::dict({{"challengeGWUserIds", Value::array({"a", "bc"})}}));
}

TEST_F(OptionBlocks, AnEmptyStringOnTheWireIsAbsent) {
    Value out;
    // 0x11 marks two string options, both of length 0, and neither key appears. The flag read next
    // does give "", so an empty string in the result stands for a flag that was set.
    ASSERT_TRUE(read(tables.gameResponse, WireBytes().u8(0x11).u16(0).u16(0), out).ok());
    EXPECT_EQ(out, Value::dict());
    ASSERT_TRUE(read(tables.gameResponse, WireBytes().u8(0x20), out).ok());
    EXPECT_EQ(out, Value::dict({{"presence", ""}}));
}

TEST_F(OptionBlocks, UnreadableBlocksAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
        GWMPWireError error;
    };
    // The count is a signed byte, so 0x80 reads as -128. In the case after it, three strings need
    // at least 3 x 2 bytes for their lengths but three bytes are left, so the count itself is
    // refused before the strings run out.
    const Case cases[] = {
        {"bit with no option", {0x20}, GWMPWireError::InvalidOptionType},
        {"bit of a later byte with no option", {0x80, 0x02}, GWMPWireError::InvalidOptionType},
        {"count read as a negative byte", WireBytes().u8(0x10).u8(0x80), GWMPWireError::LyingLength},
        {"count beyond the bytes left", WireBytes().u8(0x10).u8(3).str("a"), GWMPWireError::LyingLength},
        {"empty string in an array", WireBytes().u8(0x10).u8(2).str("a").u16(0), GWMPWireError::NullInStringArray},
        {"no presence byte", {}, GWMPWireError::Truncated},
        {"continuation with nothing after", {0x80}, GWMPWireError::Truncated},
        {"value cut short", WireBytes().u8(0x02).u16(7), GWMPWireError::Truncated},
        {"string cut short", WireBytes().u8(0x01).u16(5).raw({'a'}), GWMPWireError::Truncated},
    };
    for (const auto& c : cases) {
        Value out;
        EXPECT_EQ(read(tables.createGame, c.bytes, out).error, c.error) << c.name;
    }
}

// Four presence bytes at most: a fourth byte's continuation bit does not ask for a fifth.
TEST_F(OptionBlocks, AtMostFourPresenceBytesAreRead) {
    GWOptionSerializer table;
    ASSERT_TRUE(table.addOptionKey("last", 3, 6, GWOptionType::UInt8));
    Value out;
    size_t consumed = 0;
    // The fourth byte, 0xC0, is the continuation bit plus bit 6, the option "last". Reading stops
    // there, so 0x2A is its value; taken as a fifth presence byte, it would leave no value to
    // read. Four presence bytes and one value byte make five.
    ASSERT_TRUE(read(table, {0x80, 0x80, 0x80, 0xC0, 0x2A}, out, &consumed).ok());
    EXPECT_EQ(consumed, 5u);
    EXPECT_EQ(out, Value::dict({{"last", 0x2A}}));
}

TEST_F(OptionBlocks, UnwritableValuesAreRefused) {
    // One more than a signed count byte can hold, so the reader would see a negative count.
    Value::Array many(128, Value("id"));
    struct Case {
        const char* name;
        const GWOptionSerializer& table;
        Value values;
        GWMPWireError error;
    };
    const Case cases[] = {
        {"128 strings cannot be read back", tables.createGame, Value::dict({{"challengeGWUserIds", Value(many)}}),
         GWMPWireError::TooLong},
        {"empty string in an array", tables.createGame, Value::dict({{"challengeGWUserIds", Value::array({"a", ""})}}),
         GWMPWireError::NullInStringArray},
        {"number option given text", tables.createGame, Value::dict({{"maxPlayers", "two"}}),
         GWMPWireError::UnknownOptionData},
        {"array option given a number", tables.findGame, Value::dict({{"turnTimeFilter", 5}}),
         GWMPWireError::UnknownOptionData},
        {"number array given text", tables.findGame, Value::dict({{"turnTimeFilter", Value::array({"x"})}}),
         GWMPWireError::UnknownOptionData},
        {"string over 65535 bytes", tables.createGame, Value::dict({{"config", std::string(65536, 'c')}}),
         GWMPWireError::TooLong},
    };
    for (const auto& c : cases) {
        GWMPWireResult r;
        // Passing the result keeps the helper from failing the test over the refusal that is
        // expected here.
        write(c.table, c.values, &r);
        EXPECT_EQ(r.error, c.error) << c.name;
    }
    GWMPWireResult r;
    // 127 is the largest count that reads back as positive, so it must still be accepted.
    write(tables.createGame, Value::dict({{"challengeGWUserIds", Value(Value::Array(127, Value("id")))}}), &r);
    EXPECT_TRUE(r.ok());
}

TEST_F(OptionBlocks, RegisteringOptions) {
    GWOptionSerializer table;
    EXPECT_TRUE(table.addOptionKey("a", 0, 1, GWOptionType::UInt8));
    EXPECT_TRUE(table.addOptionKey("a", 1, 2, GWOptionType::UInt32));  // replaces the earlier record
    // Registering the key again moved it, so its old position has to be empty and not point to a
    // stale record.
    EXPECT_EQ(table.getOptionWithByte(0, 1), nullptr);
    ASSERT_NE(table.getOptionWithByte(1, 2), nullptr);
    EXPECT_EQ(table.getOptionWithByte(1, 2)->type, GWOptionType::UInt32);
    EXPECT_FALSE(table.addOptionKey("b", 1, 2, GWOptionType::UInt8));  // the position is taken
    // Bytes 0 to 3 are the ones a reader looks at, so an option in byte 4 could not be read back.
    EXPECT_FALSE(table.addOptionKey("c", 4, 0, GWOptionType::UInt8));
    EXPECT_FALSE(table.addOptionKey("c", 0, 7, GWOptionType::UInt8));  // bit 7 is the continuation
    EXPECT_FALSE(table.addOptionKey("c", 0, 0, static_cast<GWOptionType>(6)));
    // The refused calls left nothing behind: "a" at its new position is the one record.
    EXPECT_EQ(table.options().size(), 1u);
}

}  // namespace
}  // namespace gw
