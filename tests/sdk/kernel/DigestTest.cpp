// SHA-1, HMAC-SHA1 and Base64 against OpenSSL and the published vectors.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sdk/kernel/Base64.h"
#include "sdk/kernel/HmacSha1.h"
#include "sdk/kernel/SHA1.h"

namespace gw {
namespace {

std::string hex(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::vector<uint8_t> fromHex(const std::string& h) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

std::string sha1Hex(const std::string& text) {
    uint8_t d[20];
    SHA1(text.data(), text.size(), d);
    return hex(d, 20);
}

std::string encode(const void* data, size_t n) {
    std::string out(EstimateBas64EncodedDataSize(n), '?');
    size_t size = out.size();
    EXPECT_TRUE(Base64EncodeData(data, n, out.data(), &size));
    EXPECT_EQ(size, out.size());
    return out;
}

bool decode(const std::string& text, std::vector<uint8_t>& out) {
    out.assign(EstimateBase64DecodedDataSize(text.size()), 0);
    size_t size = out.size();
    if (!Base64DecodeData(text.data(), text.size(), out.data(), &size)) return false;
    out.resize(size);
    return true;
}

std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// Both compressions: the processor's SHA instructions (where it has them) and the portable one.
class SHA1BothWays : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { SHA1SetHardwareAcceleration(GetParam()); }
    void TearDown() override { SHA1SetHardwareAcceleration(true); }
};
INSTANTIATE_TEST_SUITE_P(Compressions, SHA1BothWays, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Hardware" : "Portable"; });

TEST_P(SHA1BothWays, Fips180Vectors) {
    EXPECT_EQ(sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(sha1Hex("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
              "a49b2446a02c645bf419f995b67091253a04a259");
    EXPECT_EQ(sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST_P(SHA1BothWays, MatchesOpenSslForEveryLengthAndSplit) {
    std::mt19937 rng(1234);
    for (size_t n = 0; n <= 4200; ++n) {
        auto data = randomBytes(rng, n);
        uint8_t ours[20], theirs[20];
        unsigned int len = 0;
        ASSERT_EQ(EVP_Digest(data.data(), n, theirs, &len, EVP_sha1(), nullptr), 1);

        // Fed in two or three pieces at random cut points, which crosses every buffer state.
        SHA1_CTX ctx;
        SHA1Init(&ctx);
        size_t a = n ? rng() % (n + 1) : 0, b = a + (n - a ? rng() % (n - a + 1) : 0);
        SHA1Update(&ctx, data.data(), a);
        SHA1Update(&ctx, data.data() + a, b - a);
        SHA1Update(&ctx, data.data() + b, n - b);
        SHA1Final(ours, &ctx);
        ASSERT_EQ(hex(ours, 20), hex(theirs, 20)) << "length " << n;
    }
}

TEST(HmacSha1, Rfc2202Vectors) {
    struct Case {
        std::string key, data, digest;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {std::string(reinterpret_cast<const char*>(fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819").data()), 25),
         std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) {
        uint8_t d[20];
        hmac_sha1(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size(),
                  reinterpret_cast<const uint8_t*>(c.key.data()), c.key.size(), d);
        EXPECT_EQ(hex(d, 20), c.digest) << c.data;
    }
}

TEST(HmacSha1, MatchesOpenSslForRandomKeysAndTexts) {
    std::mt19937 rng(99);
    for (size_t n = 0; n <= 3000; ++n) {
        auto text = randomBytes(rng, n);
        auto key = randomBytes(rng, rng() % 200);  // below, at and above the 64-byte block
        uint8_t ours[20], theirs[20];
        unsigned int len = 0;
        hmac_sha1(text.data(), n, key.data(), key.size(), ours);
        ASSERT_NE(HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), text.data(), n, theirs, &len), nullptr);
        ASSERT_EQ(hex(ours, 20), hex(theirs, 20)) << "length " << n << " key " << key.size();
    }
}

TEST(Base64, Rfc4648Vectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        std::string plain = c.plain;
        EXPECT_EQ(encode(plain.data(), plain.size()), c.encoded);
        std::vector<uint8_t> back;
        ASSERT_TRUE(decode(c.encoded, back)) << c.encoded;
        EXPECT_EQ(std::string(back.begin(), back.end()), plain);
    }
}

TEST(Base64, LineBreaksAndBufferSizes) {
    std::vector<uint8_t> data(200, 0xA5);
    EXPECT_EQ(EstimateBas64EncodedDataSize(0), 0u);
    EXPECT_EQ(EstimateBas64EncodedDataSize(20), 28u);
    // A 20-byte digest needs 28 characters; 27 is refused and nothing is written.
    char small[28];
    std::fill(std::begin(small), std::end(small), '#');
    size_t size = 27;
    EXPECT_FALSE(Base64EncodeData(data.data(), 20, small, &size));
    EXPECT_EQ(size, 27u);
    EXPECT_EQ(small[0], '#');

    // 54 bytes fill one line exactly and end it; 55 start a second line.
    std::string line = encode(data.data(), 54);
    ASSERT_EQ(line.size(), 74u);
    EXPECT_EQ(line.substr(72), "\r\n");
    std::string longer = encode(data.data(), 55);
    ASSERT_EQ(longer.size(), 78u);
    EXPECT_EQ(longer.substr(0, 74), line);
    EXPECT_EQ(longer.substr(76), "==");
}

// Our encoding without its line ends is OpenSSL's, and decoding gives the bytes back, for every
// length up to a few KiB.
TEST(Base64, MatchesOpenSslForEveryLength) {
    std::mt19937 rng(7);
    for (size_t n = 0; n <= 4200; ++n) {
        auto data = randomBytes(rng, n);
        std::string ours = encode(data.data(), n);
        std::string reference(4 * ((n + 2) / 3) + 1, '\0');
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(reference.data()), data.data(), static_cast<int>(n));
        reference.resize(static_cast<size_t>(written));

        std::string unbroken;
        for (size_t i = 0; i < ours.size(); ++i) {
            if (i % 74 >= 72) {
                ASSERT_EQ(ours[i], i % 74 == 72 ? '\r' : '\n');
            } else {
                unbroken += ours[i];
            }
        }
        ASSERT_EQ(unbroken, reference) << "length " << n;

        std::vector<uint8_t> back;
        ASSERT_TRUE(decode(ours, back)) << "length " << n;
        ASSERT_EQ(back, data);
        ASSERT_TRUE(decode(reference, back));
        ASSERT_EQ(back, data);

        // An output of exactly the decoded size is enough; one byte less is refused.
        std::vector<uint8_t> exact(n + 1);
        size_t size = n;
        ASSERT_TRUE(Base64DecodeData(reference.data(), reference.size(), exact.data(), &size)) << "length " << n;
        ASSERT_EQ(size, n);
        ASSERT_TRUE(std::equal(data.begin(), data.end(), exact.begin()));
        if (n > 0) {
            size = n - 1;
            ASSERT_FALSE(Base64DecodeData(reference.data(), reference.size(), exact.data(), &size)) << "length " << n;
        }
    }
}

// OpenSSL's text with a space, a line break or a foreign byte put in at random places: the whitespace
// changes nothing, a foreign byte is refused, wherever it falls (inside the groups read eight
// characters at a time, in the padded last group, or in the padding).
TEST(Base64, DecodeSkipsWhitespaceAndRefusesForeignBytesAnywhere) {
    std::mt19937 rng(11);
    const char foreign[] = {'!', '-', '_', '.', '\0', '\x80', '\xff', '@'};
    for (int round = 0; round < 3000; ++round) {
        const size_t n = rng() % 80;
        auto data = randomBytes(rng, n);
        std::string text(4 * ((n + 2) / 3) + 1, '\0');
        text.resize(static_cast<size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), static_cast<int>(n))));
        const size_t at = rng() % (text.size() + 1);
        std::vector<uint8_t> back;

        std::string spaced = text;
        spaced.insert(at, 1, " \t\r\n"[rng() % 4]);
        ASSERT_TRUE(decode(spaced, back)) << spaced;
        ASSERT_EQ(back, data) << spaced;

        std::string spoiled = text;
        spoiled.insert(spoiled.begin() + static_cast<std::ptrdiff_t>(at), foreign[rng() % sizeof foreign]);
        ASSERT_FALSE(decode(spoiled, back)) << "foreign byte at " << at << " of " << text;
    }
}

// OpenSSL's decoder of text in lines (EVP_DecodeUpdate, as for PEM files): the bytes, or nothing
// when it refuses the text.
std::optional<std::vector<uint8_t>> openSslDecodeLines(const std::string& text) {
    EVP_ENCODE_CTX* ctx = EVP_ENCODE_CTX_new();
    EVP_DecodeInit(ctx);
    std::vector<uint8_t> out(text.size() + 3);
    int written = 0, tail = 0;
    const int status = EVP_DecodeUpdate(ctx, out.data(), &written, reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    const bool ok = status >= 0 && EVP_DecodeFinal(ctx, out.data() + written, &tail) >= 0;
    EVP_ENCODE_CTX_free(ctx);
    if (!ok) return std::nullopt;
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

// Text broken into lines of any length (whole groups or not) by CR LF or LF, the last line ended or
// not, its length taking every value modulo 4 and its breaks falling anywhere in the runs the decoder
// checks at once: decoded as OpenSSL's line decoder decodes it. A foreign byte put in anywhere is refused.
TEST(Base64, DecodesTextInLinesAsOpenSslDoes) {
    std::mt19937 rng(5);
    const char* const ends[] = {"\r\n", "\n"};
    int byLengthMod4[4] = {};
    for (int round = 0; round < 3000; ++round) {
        const size_t n = round < 2000 ? rng() % 400 : rng() % 5000;
        const auto data = randomBytes(rng, n);
        std::string unbroken(4 * ((n + 2) / 3) + 1, '\0');
        unbroken.resize(static_cast<size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(unbroken.data()), data.data(), static_cast<int>(n))));
        const size_t line = round % 3 == 0 ? 76 : round % 3 == 1 ? 64 : 1 + rng() % 100;
        const char* end = ends[rng() % 2];
        std::string text;
        for (size_t at = 0; at < unbroken.size(); at += line) {
            text += unbroken.substr(at, line);
            if (at + line < unbroken.size() || rng() % 2) text += end;
        }
        ++byLengthMod4[text.size() % 4];
        SCOPED_TRACE(testing::Message() << n << " bytes in lines of " << line << ": " << text);

        const auto reference = openSslDecodeLines(text);
        ASSERT_TRUE(reference.has_value());
        ASSERT_EQ(*reference, data);
        std::vector<uint8_t> back;
        ASSERT_TRUE(decode(text, back));
        ASSERT_EQ(back, data);

        if (text.empty()) continue;
        std::string spoiled = text;
        spoiled[rng() % spoiled.size()] = "!-.@"[rng() % 4];
        ASSERT_FALSE(decode(spoiled, back)) << spoiled;
    }
    for (int count : byLengthMod4) EXPECT_GT(count, 100);
}

TEST(Base64, DecodeRefusesWhatIsNotBase64) {
    struct Case {
        const char* text;
        bool ok;
        const char* plain;
    } cases[] = {
        {"Zm9v\r\nYmFy", true, "foobar"}, {" Zm 9v\t", true, "foo"},  {"Zm8", true, "fo"},
        {"Zg", true, "f"},                {"Zm9vY", false, ""},      {"Zm9v!", false, ""},
        {"Zg==Zg==", false, ""},          {"Z===", false, ""},        {"=", false, ""},
        {"Zm9=v", false, ""},             {"Zg=", false, ""},         {"Zm8==", false, ""},
        {"Zm\xc3\xa9", false, ""},
        // The padded last group: foreign bytes and misplaced padding in it.
        {"Zm9vYmFyZg==", true, "foobarf"}, {"Zm9vYmFyZm8=", true, "foobarfo"}, {"Zm9vYmFyZ!==", false, ""},
        {"Zm9vYmFyZm!=", false, ""},      {"Zm9vYmFy=g==", false, ""},     {"Zm9vYmFyZ===", false, ""},
        {"Zm9vYmFy==", false, ""},        {"Zm9vYmFyZm=v", false, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        bool ok = decode(c.text, out);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok && c.ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.plain) << c.text;
        }
    }
    // Too small an output is refused, and the size is left as it was.
    uint8_t two[2];
    size_t size = 2;
    EXPECT_FALSE(Base64DecodeData("Zm9v", 4, two, &size));
    EXPECT_EQ(size, 2u);
}

}  // namespace
}  // namespace gw
