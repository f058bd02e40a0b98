// Percent coding beside the platform's own codec (TextCodec), written apart from it: random texts of
// escapes, stray percent signs, pluses and plain bytes decode as the platform decodes them where it
// takes them, a plus is a blank in a form but an escaped plus is not, and encoding is the platform's
// and decodes back to the text. Malformed escapes, which the platform refuses, stay as they are.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/foundation/TextCodec.h"
#include "server/http/PercentCoding.h"

namespace gw::test {
namespace {

using server::percentDecode;
using server::percentEncode;

TEST(PercentCodingTest, TextsDecodeAsThePlatformDecodesThemAndEncodeAsItEncodes) {
    std::mt19937 rng(91);
    const std::string alphabet = "%%%2BbF0g+ ~\xC3\xA9";
    size_t taken = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (size_t n = rng() % 14; n > 0; --n) text += alphabet[rng() % alphabet.size()];
        SCOPED_TRACE(::testing::PrintToString(text));
        const std::optional<std::string> expected = TextCodec::percentDecode(text);
        if (expected) {
            ++taken;
            EXPECT_EQ(percentDecode(text, false), *expected);
        }
        std::string escapedPluses;
        for (const char c : text) escapedPluses += c == '+' ? std::string("%20") : std::string(1, c);
        EXPECT_EQ(percentDecode(text, true), percentDecode(escapedPluses, false));
        EXPECT_EQ(percentEncode(text), TextCodec::percentEncode(text));
        EXPECT_EQ(percentDecode(percentEncode(text), true), text);
    }
    EXPECT_GT(taken, 2000u);  // well-formed texts were among them, not only refusals
}

TEST(PercentCodingTest, MalformedEscapesStayAsTheyAre) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    for (const Case& c : {Case{"%", "%"}, {"%4", "%4"}, {"a%2", "a%2"}, {"%G1", "%G1"}, {"%1G", "%1G"}, {"%%41", "%A"}, {"%4%41", "%4A"},
                          {"100%", "100%"}}) {
        EXPECT_EQ(percentDecode(c.text, false), c.decoded) << c.text;
    }
}

}  // namespace
}  // namespace gw::test
