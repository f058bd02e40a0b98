// The digests, encodings and query strings behind signed queries. Digests and Base64 are checked
// against OpenSSL's EVP interface (a streamed digest and its standard Base64 encoder, turned into the
// URL-safe form here) and against vectors worked out by hand from FIPS 180 and RFC 4648.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "promo/util/MQStringUtil.h"

namespace gw {
namespace {

// SHA-1 of `text` through OpenSSL's streaming digest interface.
Value::Bytes referenceSha1(std::string_view text) {
    // The context is released by hand below, so the checks in between are EXPECTs, which do not
    // leave the function early.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EXPECT_EQ(EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr), 1);
    // Fed in two pieces, so the reference does not go through the same one-shot call as the code.
    const size_t half = text.size() / 2;
    // A text of 3 bytes goes in as 1 and 2, and an empty one as two updates of length 0, which
    // leave the digest of no data.
    EXPECT_EQ(EVP_DigestUpdate(ctx, text.data(), half), 1);
    EXPECT_EQ(EVP_DigestUpdate(ctx, text.data() + half, text.size() - half), 1);
    EXPECT_EQ(EVP_DigestFinal_ex(ctx, md, &size), 1);
    EVP_MD_CTX_free(ctx);
    // The buffer has room for the largest digest OpenSSL knows, so only the first size bytes are
    // taken, 20 for SHA-1.
    return Value::Bytes(md, md + size);
}

// OpenSSL's standard Base64, with "+/" mapped to "-_" and the "=" padding dropped.
std::string referenceBase64Url(const Value::Bytes& data) {
    // Every started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock adds a terminating
    // NUL. For 20 bytes that is 4 * 7 + 1 = 29.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                                  static_cast<int>(data.size()));
    // The returned length leaves out the NUL, so this cuts it off. A 20-byte digest is then 28
    // characters, and 27 once its single "=" is gone.
    out.resize(static_cast<size_t>(n));
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return out;
}

// Two digits for each byte, so 0x0f gives "0f". The buffer holds those two and the NUL.
std::string referenceHex(const Value::Bytes& data) {
    std::string out;
    char buf[3];
    for (uint8_t b : data) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

// hex and b64 spell the same 20 bytes. text is a C string and so cannot carry a NUL inside; the
// next test covers that case.
struct DigestVector {
    const char* text;
    const char* hex;
    const char* b64;
};

TEST(MQStringUtilDigest, KnownVectors) {
    // The first vector shows the link between the columns: bytes a9 99 3e split into the 6-bit
    // values 42, 25, 36 and 62, which are "qZk-". In the last text the literal is broken before
    // the "e", since otherwise the hex escape would take that letter as another digit.
    const DigestVector vectors[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "qZk-NkcGgWq6PiVxeFDCbJzQ2J0"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "2jmj7l5rSw0yVb_vlWAYkK_YBwk"},
        // Every UTF-8 byte of the text is covered, not just its ASCII part.
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "2dc156a4fc69f9d3460f76aaf4cfa4b45ac84556",
         "LcFWpPxp-dNGD3aq9M-ktFrIRVY"},
    };
    for (const DigestVector& v : vectors) {
        SCOPED_TRACE(v.text);
        EXPECT_EQ(MQStringUtil::hexDigestForString(v.text), v.hex);
        EXPECT_EQ(MQStringUtil::b64DigestForString(v.text), v.b64);
        EXPECT_EQ(MQStringUtil::dataDigestForString(v.text).size(), 20u);
    }
}

TEST(MQStringUtilDigest, MatchesOpenSslOnAssortedTexts) {
    // The text with a NUL is given its length of 10, because the constructor would otherwise stop
    // at the NUL.
    std::vector<std::string> texts = {"publisher:device:nonce:secret", "0:abc", std::string(1000, 'x'),
                                      std::string("nul\0inside", 10), "\xF0\x9F\x98\x80 emoji"};
    // Lengths 0 to 69 pass the places where SHA-1's padding changes: 55 to 56 bytes, where a
    // second block is needed, and 64, a full block.
    for (int len = 0; len < 70; ++len) {
        std::string t;
        // The result stays between 33 and 122, which is printable ASCII from "!" to "z".
        for (int i = 0; i < len; ++i) t += static_cast<char>('!' + (i * 7 + len) % 90);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        const Value::Bytes expected = referenceSha1(t);
        EXPECT_EQ(MQStringUtil::dataDigestForString(t), expected);
        EXPECT_EQ(MQStringUtil::hexDigestForString(t), referenceHex(expected));
        const std::string b64 = MQStringUtil::b64DigestForString(t);
        EXPECT_EQ(b64, referenceBase64Url(expected));
        // 160 bits at 6 bits a character need 26.7, so 27 characters without padding.
        EXPECT_EQ(b64.size(), 27u);
        EXPECT_EQ(b64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
    }
}

TEST(MQStringUtilBase64, LengthsAndAlphabetAgainstOpenSsl) {
    // Hand-worked: 0xFB 0xFF 0xBF uses both characters that differ from standard Base64.
    EXPECT_EQ(MQStringUtil::base64EncodedStringForData({}), "");
    // 0xFB is 11111011: the first six bits are 62, "-", and the remaining two, filled up with
    // zeros, are 48, "w".
    EXPECT_EQ(MQStringUtil::base64EncodedStringForData({0xFB}), "-w");
    EXPECT_EQ(MQStringUtil::base64EncodedStringForData({0xFB, 0xFF}), "-_8");
    EXPECT_EQ(MQStringUtil::base64EncodedStringForData({0xFB, 0xFF, 0xBF}), "-_-_");
    Value::Bytes data;
    for (size_t n = 0; n <= 64; ++n) {
        EXPECT_EQ(MQStringUtil::base64EncodedStringForData(data), referenceBase64Url(data)) << n << " bytes";
        // This is 8n/6 rounded up: 1 byte gives 2 characters, 2 give 3 and 3 give 4.
        EXPECT_EQ(MQStringUtil::base64EncodedStringForData(data).size(), (8 * n + 5) / 6);
        // Added after the checks, so pass n sees exactly n bytes. The cast wraps: the first byte
        // is 250 and the second 287 - 256 = 31.
        data.push_back(static_cast<uint8_t>(n * 37 + 250));
    }
    EXPECT_EQ(MQStringUtil::hexEncodedStringForData({0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
}

// The length is that of a Base64 SHA-1 digest, and two calls in a row must differ.
TEST(MQStringUtilBase64, UuidIsAFreshDigestNonce) {
    const std::string a = MQStringUtil::uuid();
    const std::string b = MQStringUtil::uuid();
    EXPECT_EQ(a.size(), 27u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
}

TEST(MQStringUtilUrl, EncodingEscapesReservedAndNonAscii) {
    EXPECT_EQ(MQStringUtil::stringByUrlEncodingString("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(MQStringUtil::stringByUrlEncodingString("!*'();:@&=+$,/?%#[]"),
              "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
    EXPECT_EQ(MQStringUtil::stringByUrlEncodingString("a b\"<>\\^`{|}\n"), "a%20b%22%3C%3E%5C%5E%60%7B%7C%7D%0A");
    // Each UTF-8 byte is escaped by itself, so one character can become two or three escapes.
    EXPECT_EQ(MQStringUtil::stringByUrlEncodingString("\xC3\xA9\xE2\x82\xAC"), "%C3%A9%E2%82%AC");
}

TEST(MQStringUtilUrl, DecodingRoundTripsAndRefusesBrokenEscapes) {
    const std::string sample = "k\xC3\xA9y=v&l;u e/\xF0\x9F\x98\x80%";
    EXPECT_EQ(MQStringUtil::stringByUrlDecodingString(MQStringUtil::stringByUrlEncodingString(sample)), sample);
    EXPECT_EQ(MQStringUtil::stringByUrlDecodingString("a+b%2Bc%2fd"), "a+b+c/d") << "'+' is not a space";
    EXPECT_EQ(MQStringUtil::stringByUrlDecodingString(""), "");
    // Refused are escapes that are cut short or not hexadecimal, and also well-formed ones whose
    // bytes are not valid UTF-8: a lone lead byte, bytes UTF-8 never uses, and an overlong form of
    // "/".
    for (const char* bad : {"%", "%4", "abc%zz", "%C3", "%FF%FE", "%C0%AF"})
        EXPECT_EQ(MQStringUtil::stringByUrlDecodingString(bad), std::nullopt) << bad;
}

TEST(MQStringUtilQuery, WritesPairsInKeyOrder) {
    // The entries are listed out of order to show the sorting. Null becomes an empty value, true
    // becomes 1 and a list becomes escaped JSON text. The key "g h" keeps its space while the
    // value "&" is escaped.
    const Value query = Value::dict({{"b", "x y/z"},
                                     {"a", 42},
                                     {"c", Value()},
                                     {"d", true},
                                     {"e", 2.5},
                                     {"f", Value::array({1, "two"})},
                                     {"g h", "&"}});
    const std::string expected = "a=42&b=x%20y%2Fz&c=&d=1&e=2.5&f=%5B1%2C%22two%22%5D&g h=%26";
    EXPECT_EQ(MQStringUtil::stringWithQuery(query), expected) << "keys are written as they are";
    EXPECT_EQ(MQStringUtil::stringWithQueryQuirky(query), expected);
    EXPECT_EQ(MQStringUtil::stringWithQuery(Value::dict()), "");
    EXPECT_EQ(MQStringUtil::stringWithQuery(Value("not a dictionary")), "");
}

TEST(MQStringUtilQuery, ReadsPairsAndDropsWhatItCannotRead) {
    struct Case {
        const char* text;
        Value expected;
    };
    // Both "&" and ";" separate pairs. A piece with no "=" or with two is dropped, as is one whose
    // key or value does not decode. The last of two equal keys wins, and an empty key or value is
    // kept.
    const Case cases[] = {
        {"a=1;b=2&c&d=x=y", Value::dict({{"a", "1"}, {"b", "2"}})},
        {"", Value::dict()},
        {"a=1&a=2", Value::dict({{"a", "2"}})},
        {"a=&=b", Value::dict({{"a", ""}, {"", "b"}})},
        {"k%C3%A9y=v%20w+x&%zz=1&ok=%C3", Value::dict({{"k\xC3\xA9y", "v w+x"}})},
        {"&&;;", Value::dict()},
        {"_client_hash=abc&callback=cb&query=%7B%22x%22%3A1%7D",
         Value::dict({{"_client_hash", "abc"}, {"callback", "cb"}, {"query", "{\"x\":1}"}})},
    };
    for (const Case& c : cases) EXPECT_EQ(MQStringUtil::dictionaryWithQueryString(c.text), c.expected) << c.text;

    // What one side writes the other reads back.
    const Value query = Value::dict({{"publisher", "Rt5Wq-Zx8Lm"}, {"path", "/a b?c=d&e"}, {"v", "0.3.4"}});
    EXPECT_EQ(MQStringUtil::dictionaryWithQueryString(MQStringUtil::stringWithQuery(query)), query);
}

}  // namespace
}  // namespace gw
