// The content decoder checked against zlib's own compression: whatever the coding, however the coded
// bytes come in and however small the pieces asked for, the body comes back whole; damaged bytes are
// refused and a cut body never reaches its end.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "platform/http/ContentDecoder.h"

namespace gw {
namespace {

// `body` compressed by zlib with `windowBits` (16 + 15 gzip, 15 zlib, -15 raw deflate).
std::vector<uint8_t> compressed(const std::vector<uint8_t>& body, int windowBits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&z, body.size()) + 32);
    z.next_in = const_cast<uint8_t*>(body.data());
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Feeds `coded` in random pieces and decodes in random pieces; answers what came out, and whether the
// decoder took it all and reached the end.
struct Decoded {
    std::vector<uint8_t> body;
    bool ok = true;
    bool ended = false;
};
Decoded decodeInPieces(ContentDecoder::Coding coding, const std::vector<uint8_t>& coded, std::mt19937& rng,
                       size_t mostFed = 3000, size_t mostAsked = 5000) {
    ContentDecoder decoder(coding);
    Decoded out;
    size_t at = 0;
    while (at < coded.size() || decoder.waiting()) {
        if (at < coded.size()) {
            const size_t piece = std::min(coded.size() - at, 1 + static_cast<size_t>(rng() % mostFed));
            decoder.feed(coded.data() + at, piece);
            at += piece;
        }
        while (decoder.waiting()) {
            const size_t before = out.body.size();
            if (!decoder.decode(out.body, 1 + rng() % mostAsked)) {
                out.ok = false;
                return out;
            }
            if (out.body.size() == before) break;
        }
    }
    out.ended = decoder.ended();
    return out;
}

TEST(ContentDecoder, EveryCodingComesBackWholeInAnyPieces) {
    std::mt19937 rng(41);
    struct Case {
        ContentDecoder::Coding coding;
        int windowBits;
    };
    const Case cases[] = {{ContentDecoder::Coding::Gzip, 16 + 15},
                          {ContentDecoder::Coding::Deflate, 15},
                          {ContentDecoder::Coding::Deflate, -15}};  // "deflate" sent raw, as some servers do
    for (const Case& c : cases) {
        std::vector<std::vector<uint8_t>> bodies;
        for (size_t size : {0u, 1u, 1000u, 300000u}) {
            std::vector<uint8_t> body(size);
            for (uint8_t& b : body) b = static_cast<uint8_t>(rng() % 16 == 0 ? rng() : 'a' + rng() % 4);
            bodies.push_back(std::move(body));
        }
        bodies.push_back(std::vector<uint8_t>(3000, 0));  // long matches, the last at the very end
        for (const std::vector<uint8_t>& body : bodies) {
            const size_t size = body.size();
            const std::vector<uint8_t> coded = compressed(body, c.windowBits);
            const Decoded decoded = decodeInPieces(c.coding, coded, rng);
            EXPECT_TRUE(decoded.ok) << c.windowBits << " " << size;
            EXPECT_TRUE(decoded.ended) << c.windowBits << " " << size;
            EXPECT_EQ(decoded.body, body) << c.windowBits << " " << size;
            // A byte at a time each way: what the last coded bytes decode to comes out after them.
            EXPECT_EQ(decodeInPieces(c.coding, coded, rng, 1, 1).body, body) << c.windowBits << " " << size;

            // Cut short: what came is decoded, and the end is never reached.
            const std::vector<uint8_t> cut(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(coded.size() / 2));
            EXPECT_FALSE(decodeInPieces(c.coding, cut, rng).ended) << c.windowBits << " " << size;
        }
    }
    // Damaged bytes are refused (a change the stream does not show, the gzip trailer's check does).
    std::vector<uint8_t> damaged = compressed(std::vector<uint8_t>(5000, 'x'), 16 + 15);
    damaged[damaged.size() / 2] ^= 0xFF;
    EXPECT_FALSE(decodeInPieces(ContentDecoder::Coding::Gzip, damaged, rng).ok);
    EXPECT_FALSE(decodeInPieces(ContentDecoder::Coding::Gzip, std::vector<uint8_t>(100, 0x7F), rng).ok);
}

TEST(ContentDecoder, OnlyOneKnownCodingIsRead) {
    using Coding = ContentDecoder::Coding;
    EXPECT_EQ(ContentDecoder::codingOf(""), Coding::Identity);
    EXPECT_EQ(ContentDecoder::codingOf(" identity "), Coding::Identity);
    EXPECT_EQ(ContentDecoder::codingOf("GZIP"), Coding::Gzip);
    EXPECT_EQ(ContentDecoder::codingOf("x-gzip"), Coding::Gzip);
    EXPECT_EQ(ContentDecoder::codingOf("deflate"), Coding::Deflate);
    EXPECT_EQ(ContentDecoder::codingOf("br"), std::nullopt);
    EXPECT_EQ(ContentDecoder::codingOf("gzip, gzip"), std::nullopt);
}

}  // namespace
}  // namespace gw
