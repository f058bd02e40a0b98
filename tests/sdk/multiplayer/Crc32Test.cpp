// The request CRC-32: its fixed values, the table engine checked against zlib through the common
// constant, and the request constant checked against a bit-by-bit computation.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "sdk/multiplayer/wn_stream_crc32.h"
#include "tests/sdk/multiplayer/WireBytes.h"

namespace gw {
namespace {

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

uint32_t crcOf(const std::string& s) { return wn_stream_crc32(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

TEST(MultiplayerCrc32, KnownValuesOfTheRequestCrc) {
    const auto& t = wn_stream_crc32_table();
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[1], 0x06233697u);
    EXPECT_EQ(t[128], 0x04C11DB7u);
    EXPECT_EQ(crcOf(""), 0xFFFFFFFFu);
    EXPECT_EQ(crcOf("abc"), 0xFCE58C51u);
    // Not the common CRC-32's check value 0xCBF43926: the server expects this one.
    EXPECT_EQ(crcOf("123456789"), 0xFCD74687u);
    EXPECT_TRUE(wn_stream_crc32_check());
}

// With the common constant, start 0xFFFFFFFF and a final complement the same engine is zlib's crc32,
// on every length and alignment that the steps of eight, four and one to three bytes can meet.
TEST(MultiplayerCrc32, EngineMatchesZlibWithTheCommonConstant) {
    const auto data = randomBytes(4096 + 8, 1);
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t n = 0; n <= 1100; n += (offset == 0 ? 1 : 7)) {
            const uint8_t* p = data.data() + offset;
            const uint32_t ours = ~wn_stream_crc32_update_with_constant(0xEDB88320u, 0xFFFFFFFFu, p, n);
            ASSERT_EQ(ours, static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(n)))) << "length " << n << " offset " << offset;
        }
    }
    const uint32_t big = ~wn_stream_crc32_update_with_constant(0xEDB88320u, 0xFFFFFFFFu, data.data(), 4096);
    EXPECT_EQ(big, static_cast<uint32_t>(crc32(0, data.data(), 4096)));
}

// Both engines (the tables alone, and carry-less folding for long inputs where the processor has it)
// against the bit-by-bit definition, on every length up to 4 KiB and at every alignment of a block.
TEST(MultiplayerCrc32, RequestCrcMatchesBitByBitOnEveryLength) {
    const auto data = randomBytes(4096 + 16, 2);
    for (size_t offset = 0; offset < 16; offset += 5) {
        for (size_t n = 0; n <= 4096; ++n) {
            const uint8_t* p = data.data() + offset;
            const uint32_t expected = test::bitwiseRequestCrc(p, n);
            ASSERT_EQ(wn_stream_crc32(p, n), expected) << "length " << n << " offset " << offset;
            ASSERT_EQ(~wn_stream_crc32_update_portable(0, p, n), expected) << "length " << n << " offset " << offset;
        }
    }
}

TEST(MultiplayerCrc32, LongRandomInputsAgreeWithTheTablesFromAnyRunningValue) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        const auto data = randomBytes(1 + rng() % 200000, rng());
        const uint32_t start = rng();
        ASSERT_EQ(wn_stream_crc32_update(start, data.data(), data.size()),
                  wn_stream_crc32_update_portable(start, data.data(), data.size()))
            << "size " << data.size();
    }
}

TEST(MultiplayerCrc32, SplittingAMessageAnywhereGivesTheSameValue) {
    const auto data = randomBytes(300, 3);
    const uint32_t whole = wn_stream_crc32_update(0, data.data(), data.size());
    for (size_t cut = 0; cut <= data.size(); ++cut) {
        const uint32_t first = wn_stream_crc32_update(0, data.data(), cut);
        ASSERT_EQ(wn_stream_crc32_update(first, data.data() + cut, data.size() - cut), whole) << "cut " << cut;
    }
}

}  // namespace
}  // namespace gw
