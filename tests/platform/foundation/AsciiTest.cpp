// Case folding for protocol text: A-Z only, byte for byte what the C locale's tolower does, so that
// header names, schemes and hosts compare alike whatever locale the process runs in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/foundation/Ascii.h"

namespace gw {
namespace {

TEST(Ascii, LowerFoldsOnlyAsciiLettersAsTheCLocaleDoes) {
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const char expected = c < 128 ? static_cast<char>(std::tolower(c)) : ch;  // the C locale
        EXPECT_EQ(Ascii::lower(ch), expected) << c;
    }
    EXPECT_EQ(Ascii::lowered("Content-TYPE: Ünï"), "content-type: Ünï");
}

TEST(Ascii, ComparesAndOrdersWithoutRegardToCase) {
    EXPECT_TRUE(Ascii::equalIgnoringCase("Set-Cookie", "set-cookie"));
    EXPECT_FALSE(Ascii::equalIgnoringCase("set-cookie", "set-cookies"));
    EXPECT_FALSE(Ascii::equalIgnoringCase("\xC3\x89", "\xC3\xA9"));  // É and é are different bytes
    EXPECT_TRUE(Ascii::startsWithIgnoringCase("HTTPS://host", "https://"));
    EXPECT_FALSE(Ascii::startsWithIgnoringCase("http", "https://"));

    std::vector<std::string> names{"oauth_token", "Banana", "apple", "OAUTH_nonce", "b"};
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Ascii::lessIgnoringCase(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "b", "Banana", "OAUTH_nonce", "oauth_token"}));
    EXPECT_FALSE(Ascii::lessIgnoringCase("ABC", "abc"));
    EXPECT_FALSE(Ascii::lessIgnoringCase("abc", "ABC"));
}

TEST(Ascii, TrimsTheGivenBlanksAtBothEnds) {
    struct Case {
        const char* text;
        const char* blanks;
        const char* expected;
    };
    const Case cases[] = {
        {" \tvalue \t", " \t", "value"},
        {"value\r\n", " \t", "value\r\n"},
        {" value\r\n", " \t\r\n", "value"},
        {"a b", " \t", "a b"},
        {" \t ", " \t", ""},
        {"", " \t", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Ascii::trimmed(c.text, c.blanks), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace gw
