/*
 * Checks how a blob turns into its stored form and back: an 8-byte mark, the plain length in 4
 * bytes, then a zlib stream, or the plain bytes unchanged when that would not be smaller. Expected
 * values are built with zlib itself, through small helpers for the header and the stream, so the
 * stored form is compared with an independent result. Damaged input, an oversized stream and the
 * headerless form have tests of their own. The switch that disables compression is shared by the
 * whole class, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "sdk/services/GWCompressableData.h"

namespace gw {
namespace {

using Bytes = GWCompressableData::Bytes;

// 331 characters, long enough to compress to less than its size. The tests spell out this number
// and its header bytes, so a change of the text's length means changing them too.
const std::string kSentence =
    "The quick brown fox jumps over the lazy dog while the mayor and his cops hold the centre of the "
    "board against the zombies, who come from every edge at once; the cops must bring the mayor to a "
    "corner before the zombies close in on all four sides of him, and the zombies must take care, for "
    "a piece caught between two enemies is lost";

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// zlib's own one-shot compression, the reference the stored stream must match.
Bytes zlibCompress(const Bytes& plain, int level = Z_DEFAULT_COMPRESSION) {
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(length);
    EXPECT_EQ(compress2(out.data(), &length, plain.data(), static_cast<uLong>(plain.size()), level), Z_OK);
    out.resize(length);
    return out;
}

// A zlib stream of `size` zero bytes, deflated piecewise with run-length matching (fast for zeros).
Bytes zeroStream(size_t size) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
    Bytes chunk(1 << 20, 0), out(1 << 20);
    Bytes stream;
    size_t left = size;
    int result = Z_OK;
    do {
        // left is lowered before deflate is called, so the last piece is the one sent with
        // Z_FINISH. For 1.5 MiB, 1 MiB goes first with 0.5 left and Z_NO_FLUSH, then 0.5 MiB with
        // 0 left and Z_FINISH.
        size_t piece = std::min(left, chunk.size());
        left -= piece;
        zs.next_in = chunk.data();
        zs.avail_in = static_cast<uInt>(piece);
        // A full output buffer means deflate may hold more, so the same piece is run until some
        // room is left over.
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            result = deflate(&zs, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            stream.insert(stream.end(), out.data(), out.data() + (out.size() - zs.avail_out));
        } while (zs.avail_out == 0);
    } while (left > 0);
    EXPECT_EQ(result, Z_STREAM_END);
    deflateEnd(&zs);
    return stream;
}

Bytes header(uint32_t length) {
    Bytes out(std::begin(GWCompressableData::kMagic), std::end(GWCompressableData::kMagic));
    // Writes the low byte first: 331 is 0x14b and gives 4b 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(length >> shift));
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

class CompressableDataTest : public ::testing::Test {
protected:
    void TearDown() override { GWCompressableData::setDisableCompression(false); }
};

TEST_F(CompressableDataTest, SentenceIsStoredAsHeaderLengthAndZlibStream) {
    Bytes plain = bytesOf(kSentence);
    ASSERT_EQ(plain.size(), 331u);

    Bytes stored = GWCompressableData::serializedDataFromData(plain);

    Bytes expected = Bytes{'G', 'W', 'Z', 'L', 'H', 'D', 'R', '0', 0x4b, 0x01, 0x00, 0x00} + zlibCompress(plain);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(GWCompressableData::uncompressedDataFromSerializedData(stored), plain);
}

TEST_F(CompressableDataTest, DataThatDoesNotPayStaysPlainAndReadsBack) {
    // Three bytes, none, and 500 random ones all leave no gain to pay for the 12 header bytes. On
    // reading, bytes without the mark are returned as they are.
    for (const Bytes& plain : {bytesOf("ABC"), Bytes{}, randomBytes(500, 7)}) {
        Bytes stored = GWCompressableData::serializedDataFromData(plain);
        EXPECT_EQ(stored, plain);
        EXPECT_EQ(GWCompressableData::uncompressedDataFromSerializedData(stored), plain);
    }
}

TEST_F(CompressableDataTest, ReadsBlobsMadeIndependentlyWithZlib) {
    Bytes repetitive(100000);
    for (size_t i = 0; i < repetitive.size(); ++i) repetitive[i] = static_cast<uint8_t>("tafl"[i % 4]);
    // The reader has to take a valid stream whatever level made it, even one the writer would not
    // produce: a single 'x' grows to 21 bytes with its header at level 9.
    for (const Bytes& plain : {bytesOf(kSentence), repetitive, Bytes(1, 'x'), randomBytes(3000, 1)}) {
        for (int level : {0, 1, 9}) {
            Bytes blob = header(static_cast<uint32_t>(plain.size())) + zlibCompress(plain, level);
            EXPECT_EQ(GWCompressableData::uncompressedDataFromSerializedData(blob), plain) << plain.size();
        }
    }
}

// Random bytes followed by a run compress to about the random part; searching the run's length finds
// inputs on both sides of the rule that the stored form must be strictly smaller.
TEST_F(CompressableDataTest, CompressesOnlyWhenTheStoredFormIsStrictlySmaller) {
    Bytes noise = randomBytes(200, 3);
    bool sawEqual = false, sawSmaller = false;
    for (size_t run = 0; run < 200 && !(sawEqual && sawSmaller); ++run) {
        Bytes plain = noise + Bytes(run, 'z');
        // Works out the stored size independently of the class. If the plain data were 240 bytes,
        // a stored size of 240 would keep them plain and 239 would compress them. An
        // uncompressedSize() of 0 marks the plain state.
        size_t storedIfCompressed = zlibCompress(plain).size() + GWCompressableData::kHeaderSize;
        GWCompressableData data = GWCompressableData::dataWithNSData(plain, true);
        if (storedIfCompressed == plain.size()) {
            sawEqual = true;
            EXPECT_EQ(data.uncompressedSize(), 0u);
            EXPECT_EQ(data.serializedData(), plain);
        } else if (storedIfCompressed == plain.size() - 1) {
            sawSmaller = true;
            EXPECT_EQ(data.uncompressedSize(), plain.size());
            EXPECT_EQ(data.serializedData().size(), plain.size() - 1);
        }
    }
    EXPECT_TRUE(sawEqual);
    EXPECT_TRUE(sawSmaller);
}

TEST_F(CompressableDataTest, ObjectStatesAndLength) {
    Bytes plain = bytesOf(kSentence);
    GWCompressableData data = GWCompressableData::dataWithBytes(plain.data(), plain.size(), false);
    EXPECT_EQ(data.uncompressedSize(), 0u);
    EXPECT_EQ(data.data(), plain);

    // While compressed, data() is the bare zlib stream and length() still gives the plain length,
    // 331. serializedData() adds the header, and uncompress() brings back the plain state, in
    // which uncompressedSize() is 0.
    data.compress();
    EXPECT_EQ(data.uncompressedSize(), 331u);
    EXPECT_EQ(data.length(), 331u);
    EXPECT_EQ(data.data(), zlibCompress(plain));
    EXPECT_EQ(data.uncompressedData(), plain);

    auto parsed = GWCompressableData::dataWithSerializedData(data.serializedData());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uncompressedSize(), 331u);
    EXPECT_EQ(parsed->data(), data.data());

    EXPECT_TRUE(data.uncompress());
    EXPECT_EQ(data.uncompressedSize(), 0u);
    EXPECT_EQ(data.data(), plain);
}

TEST_F(CompressableDataTest, WithCompressionDisabledEverythingPassesUnchanged) {
    GWCompressableData::setDisableCompression(true);
    Bytes plain = bytesOf(kSentence);
    EXPECT_EQ(GWCompressableData::serializedDataFromData(plain), plain);

    // With compression off even a complete stored form is not unpacked but returned as it stands,
    // and the mark alone, which counts as damaged while compression is on, is no error.
    Bytes looksStored = header(331) + zlibCompress(plain);
    EXPECT_EQ(GWCompressableData::uncompressedDataFromSerializedData(looksStored), looksStored);
    Bytes brokenHeader = bytesOf("GWZLHDR0");
    EXPECT_EQ(GWCompressableData::uncompressedDataFromSerializedData(brokenHeader), brokenHeader);

    GWCompressableData data = GWCompressableData::dataWithNSData(plain, true);
    EXPECT_EQ(data.uncompressedSize(), 0u);
}

TEST_F(CompressableDataTest, TheClassSelfTestPassesWithCompressionOnAndOff) {
    EXPECT_TRUE(GWCompressableData::runTests());
    GWCompressableData::setDisableCompression(true);
    EXPECT_TRUE(GWCompressableData::runTests());
}

TEST_F(CompressableDataTest, DamagedStoredFormsGiveNoData) {
    Bytes plain = bytesOf(kSentence);
    Bytes stream = zlibCompress(plain);
    Bytes corrupt = stream;
    corrupt[stream.size() / 2] ^= 0x55;
    Bytes badChecksum = stream;
    // Flips one bit in the Adler-32 sum that ends a zlib stream, so the deflate data stay whole
    // and only the checksum can show the damage.
    badChecksum.back() ^= 0x01;

    struct Case {
        const char* name;
        Bytes blob;
    };
    // The lengths 330 and 332 miss the true 331 by one. Deflate expands at most about 1032 times;
    // the stream is at most 318 bytes, as it pays even with its 12-byte header, so it cannot give
    // more than about 328,000 bytes and a claim of 1,048,576 is impossible.
    const Case cases[] = {
        {"magic only", bytesOf("GWZLHDR0")},
        {"length cut short", bytesOf("GWZLHDR0") + Bytes{0x4b, 0x01}},
        {"header without stream", header(331)},
        {"zero length", header(0) + stream},
        {"length one short", header(330) + stream},
        {"length one long", header(332) + stream},
        {"huge length", header(0xffffffffu) + stream},
        {"length beyond any deflate ratio", header(1u << 20) + stream},
        {"stream cut short", header(331) + Bytes(stream.begin(), stream.end() - 5)},
        {"corrupt stream", header(331) + corrupt},
        {"bad checksum", header(331) + badChecksum},
        {"trailing bytes", header(331) + stream + Bytes{1, 2, 3}},
        {"not a zlib stream", header(331) + randomBytes(300, 11)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GWCompressableData::uncompressedDataFromSerializedData(c.blob), std::nullopt) << c.name;
        // Parsing may accept a form whose fault only shows on unpacking. A failed uncompress()
        // then has to leave data and size as they were, which the copy taken before lets the test
        // compare.
        if (auto parsed = GWCompressableData::dataWithSerializedData(c.blob)) {
            GWCompressableData before = *parsed;
            EXPECT_FALSE(parsed->uncompress()) << c.name;
            EXPECT_EQ(parsed->data(), before.data()) << c.name;
            EXPECT_EQ(parsed->uncompressedSize(), before.uncompressedSize()) << c.name;
        }
    }
}

TEST_F(CompressableDataTest, ZipBombIsRefusedWithoutExpandingIt) {
    // Within the deflate ratio of its stream but beyond what any decoder here produces.
    const size_t plainSize = GWCompressableData::kMaxUncompressedSize + 1;
    Bytes stream = zeroStream(plainSize);
    ASSERT_LT(stream.size() * 1000, plainSize);
    Bytes blob = header(static_cast<uint32_t>(plainSize)) + stream;
    EXPECT_EQ(GWCompressableData::uncompressedDataFromSerializedData(blob), std::nullopt);
    // Without a length to check first, the headerless reader stops at the bound.
    EXPECT_EQ(GWCompressableData::legacyUncompressedData(stream), std::nullopt);
}

TEST_F(CompressableDataTest, HeaderlessFormRoundTripsAndReadsZlibStreams) {
    Bytes plain = bytesOf(kSentence);
    auto legacy = GWCompressableData::legacyCompressedData(plain);
    ASSERT_TRUE(legacy);
    EXPECT_EQ(*legacy, zlibCompress(plain));
    EXPECT_EQ(GWCompressableData::legacyUncompressedData(*legacy), plain);

    // Used whatever its size, even when bigger than the input.
    auto tiny = GWCompressableData::legacyCompressedData(bytesOf("ABC"));
    ASSERT_TRUE(tiny);
    EXPECT_GT(tiny->size(), 3u);
    EXPECT_EQ(GWCompressableData::legacyUncompressedData(*tiny), bytesOf("ABC"));

    // Expands far beyond twice its input, so the output has to grow many times.
    Bytes zeros(1 << 20, 0);
    EXPECT_EQ(GWCompressableData::legacyUncompressedData(zlibCompress(zeros, 9)), zeros);
}

TEST_F(CompressableDataTest, HeaderlessFormRefusesEmptyAndDamagedInput) {
    Bytes stream = zlibCompress(bytesOf(kSentence));
    Bytes corrupt = stream;
    corrupt[10] ^= 0xff;
    // Empty input is refused both ways here, while the form with a header passes it through as
    // empty data.
    EXPECT_EQ(GWCompressableData::legacyCompressedData(Bytes{}), std::nullopt);
    EXPECT_EQ(GWCompressableData::legacyUncompressedData(Bytes{}), std::nullopt);
    // The six bytes cut are the 4 of the checksum and the last 2 of the deflate data.
    EXPECT_EQ(GWCompressableData::legacyUncompressedData(Bytes(stream.begin(), stream.end() - 6)), std::nullopt);
    EXPECT_EQ(GWCompressableData::legacyUncompressedData(corrupt), std::nullopt);
    // Plain text fails on its first byte: 'T' is 0x54, whose low four bits are 4, while a zlib
    // header needs 8 there for deflate.
    EXPECT_EQ(GWCompressableData::legacyUncompressedData(bytesOf(kSentence)), std::nullopt);
}

}  // namespace
}  // namespace gw
