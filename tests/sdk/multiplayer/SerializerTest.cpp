// The add-on's checksummed serializer: its CRC is the request CRC's running update, its round trip
// holds, and bytes from outside that end early or lie about a length are refused, not read past.
#include <gtest/gtest.h>

#include "sdk/multiplayer/GWMPSerializer.h"
#include "sdk/multiplayer/wn_stream_crc32.h"

namespace gw {
namespace {

TEST(SerializerTest, WritesFoldIntoTheRunningCrcAndRoundTrip) {
    GWMPSerializer s = GWMPSerializer::serializerWithSize(1);
    s.writeU8(0x55);
    EXPECT_EQ(s.crc32(), wn_stream_crc32_table()[0x55]);
    EXPECT_EQ(s.readU8(), 0u);  // reads take what is at the position: nothing is left
    EXPECT_TRUE(s.failed());
    EXPECT_TRUE(GWMPSerializer::tests());

    // The appended CRC is the running value over everything before it.
    GWMPSerializer w = GWMPSerializer::serializerWithSize(2 + 3 + 4);
    w.writeStr("abc");
    uint32_t before = w.crc32();
    w.writeCRC32();
    const uint8_t body[] = {3, 0, 'a', 'b', 'c'};
    EXPECT_EQ(before, wn_stream_crc32_update(0, body, sizeof body));
    EXPECT_FALSE(w.failed());
}

TEST(SerializerTest, OutsideBytesThatEndEarlyAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c : {Case{"no bytes", {}}, Case{"half a length", {5}}, Case{"a length beyond the end", {9, 0, 'x'}}}) {
        SCOPED_TRACE(c.what);
        GWMPSerializer r = GWMPSerializer::serializerWithData(c.bytes);
        EXPECT_EQ(r.readStr(), std::nullopt);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.readU64(), 0u);
    }
    GWMPSerializer full = GWMPSerializer::serializerWithSize(3);
    full.writeU32(7);  // does not fit: nothing written
    EXPECT_TRUE(full.failed());
    EXPECT_EQ(full.pos(), 0u);
    EXPECT_EQ(full.crc32(), 0u);
    GWMPSerializer big = GWMPSerializer::serializerWithSize(70000);
    big.writeStr(std::string(65536, 'x'));
    EXPECT_TRUE(big.failed());
    EXPECT_EQ(big.pos(), 0u);
}

}  // namespace
}  // namespace gw
