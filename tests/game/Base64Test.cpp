// The game's Base64 and byte reader: the encoder against OpenSSL's, the lenient decoder (characters
// outside the alphabet skipped, the text ending at "="), and the buffer sizes.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "game/screens/Base64.h"
#include "game/screens/PacketReader.h"

namespace gw {
namespace {

std::string encodeBytes(const std::vector<unsigned char>& bytes) {
    std::string text(static_cast<size_t>(base64::GetByteLengthEncoded(static_cast<int>(bytes.size()))), '?');
    auto* out = reinterpret_cast<unsigned char*>(text.data());
    const unsigned char* end = base64::encode(bytes.data(), bytes.data() + bytes.size(), out);
    EXPECT_LE(end - out, static_cast<long>(text.size())) << "wrote past the buffer it asked for";
    text.resize(static_cast<size_t>(end - out));
    return text;
}

std::vector<unsigned char> decodeText(const std::string& text) {
    std::vector<unsigned char> bytes(static_cast<size_t>(base64::GetByteLengthDecoded(static_cast<int>(text.size()))));
    const int n = base64::decode(text.data(), text.data() + text.size(), bytes.data());
    EXPECT_LE(n, static_cast<int>(bytes.size())) << "wrote past the buffer it asked for";
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

TEST(Base64Test, EncodesAsOpenSSLAndDecodesBackForEveryLength) {
    std::mt19937 random(7);
    for (size_t length = 0; length < 200; ++length) {
        std::vector<unsigned char> bytes(length);
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        std::string reference(4 * ((length + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(reference.data()), bytes.data(), static_cast<int>(length));
        reference.resize(static_cast<size_t>(n));
        const std::string text = encodeBytes(bytes);
        ASSERT_EQ(text, reference) << "length " << length;
        ASSERT_EQ(decodeText(text), bytes) << "length " << length;
    }
}

TEST(Base64Test, TheDecoderSkipsForeignCharactersAndStopsAtTheFiller) {
    const struct {
        const char* text;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"AAE=", {0, 1}},         // the two configuration bytes: theme 0, cops
        {"AAE", {0, 1}},          // no filler
        {"AA?E=", {0, 1}},        // a character outside the alphabet inside the text
        {"AAE=x", {0, 1}},        // whatever follows the filler
        {" A\nA-E*", {0, 1}},     // spaces, line ends and other foreign characters
        {"AA", {0}},              // two characters without "=": one byte
        {"A", {}},                // a single character gives nothing
        {"=AAE", {}},             // the text ends at once
        {"", {}},
        {"TWFu", {'M', 'a', 'n'}},
        {"TW=Fu", {'M'}},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeText(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(Base64Test, BufferSizes) {
    const struct {
        int n, encoded, decoded;
    } cases[] = {{0, 4, 0}, {1, 4, 3}, {2, 4, 3}, {3, 8, 3}, {4, 8, 3}, {5, 8, 6}, {8, 12, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64::GetByteLengthEncoded(c.n), c.encoded) << c.n;
        EXPECT_EQ(base64::GetByteLengthDecoded(c.n), c.decoded) << c.n;
    }
    EXPECT_EQ(encodeBytes({0, 1}), "AAE=") << "two configuration bytes fill the 4 characters exactly";
}

TEST(PacketReaderTest, ReadsItsOwnCopyAndAnswersZeroPastTheEnd) {
    std::vector<unsigned char> bytes{7, 1};
    PacketReader reader(bytes.data(), static_cast<int>(bytes.size()));
    bytes.assign({9, 9});  // the reader keeps what it was given
    EXPECT_EQ(reader.length(), 2);
    EXPECT_EQ(reader.ReadByte(), 7);
    EXPECT_EQ(reader.ReadByte(), 1);
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_EQ(reader.ReadByte(), 0);
    PacketReader empty(nullptr, -3);
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.ReadByte(), 0);
}

}  // namespace
}  // namespace gw
