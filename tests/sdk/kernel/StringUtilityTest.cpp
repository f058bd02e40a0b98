/*
 * Checks percent-escaping in both directions: a table of texts is escaped, compared and unescaped
 * back to the start, and a second table feeds the decoder input it must either decode or answer
 * with no value.
 */
#include <gtest/gtest.h>

#include "sdk/kernel/GWStringUtility.h"

namespace gw {
namespace {

TEST(GWStringUtility, EscapesEverythingButLettersDigitsDashAndUnderscore) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"a b&c", "a%20b%26c"},
        {"AZaz09-_", "AZaz09-_"},
        {"!@#$%^&*()+=\\][{}|';:\"/.,<>?`~", "%21%40%23%24%25%5E%26%2A%28%29%2B%3D%5C%5D%5B%7B%7D%7C%27%3B%3A%22%2F%2E%2C%3C%3E%3F%60%7E"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"\n\x7f", "%0A%7F"},
    };
    for (const auto& c : cases) {
        std::string escaped = GWStringUtility::convertToValidParameter(c.text);
        EXPECT_EQ(escaped, c.escaped) << c.text;
        // The round trip includes the empty text, which must come back as an empty string and not
        // as nil.
        EXPECT_EQ(GWStringUtility::convertFromValidParameter(escaped), GWNullableString(c.text)) << c.text;
    }
}

TEST(GWStringUtility, UnescapingRefusesBrokenEscapes) {
    struct Case {
        const char* text;
        std::optional<std::string> plain;
    } cases[] = {
        {"a%20b%26c", "a b&c"}, {"%e2%82%ac", "\xe2\x82\xac"}, {"a+b", "a+b"}, {"100%", std::nullopt},
        {"%2", std::nullopt},   {"%zz", std::nullopt},          {"%C3", std::nullopt}, {"%ED%A0%80", std::nullopt},
        {"%00", std::string(1, '\0')},
    };
    // Well-formed hex is not enough: %C3 is a lone lead byte and %ED%A0%80 a surrogate, neither
    // valid UTF-8.
    for (const auto& c : cases) EXPECT_EQ(GWStringUtility::convertFromValidParameter(c.text), c.plain) << c.text;
}

}  // namespace
}  // namespace gw
