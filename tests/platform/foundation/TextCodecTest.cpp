// The shared text codecs against published vectors (RFC 4648 for Base64 and base64url, RFC 5849's
// parameter examples for the OAuth percent-encoding) and the variants the callers rely on byte for
// byte: the parameter set that escapes "." and "~", XML text that drops or replaces what XML cannot
// carry, and the two HTML escapings. The line-breaking Base64 of the OAuth signature is checked
// against OpenSSL in tests/sdk/kernel/DigestTest.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/TextCodec.h"

namespace gw {
namespace {

// The view is built from a C string and so ends at the first zero byte; no vector below may
// contain one.
std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(TextCodec, Base64MatchesRfc4648InBothAlphabets) {
    struct Case {
        const char* data;
        const char* standard;
        const char* urlUnpadded;
    };
    // The last two rows reach the characters in which the alphabets differ: FB FF BF splits into
    // the six-bit values 62, 63, 62, 63, giving "+/+/" in one and "-_-_" in the other.
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/", "-_-_"},
        {"\x14\xfb\x9c\x03\xd9\x7e", "FPucA9l+", "FPucA9l-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        const std::vector<uint8_t> data = bytes(c.data);
        EXPECT_EQ(TextCodec::base64Encode(data), c.standard);
        const TextCodec::Base64Options url{.urlSafe = true, .padding = false};
        EXPECT_EQ(TextCodec::base64Encode(data, url), c.urlUnpadded);
        EXPECT_EQ(TextCodec::base64EncodedSize(data.size(), url), std::string(c.urlUnpadded).size());
        EXPECT_EQ(TextCodec::base64Decode(c.standard), data);
        EXPECT_EQ(TextCodec::base64Decode(std::string(c.standard) + "\n"), data) << "whitespace is skipped";
    }
}

// Into a buffer of exactly its size, or larger, a text is written whole and nothing after it; into
// one a character short, nothing at all, whatever the form, for short inputs and long.
TEST(TextCodec, Base64WritesItsSizeOrNothing) {
    const TextCodec::Base64Options forms[] = {{}, {.urlSafe = true, .padding = false}, {.lineBreaks = true}};
    for (const auto& form : forms) {
        // Lengths 0 to 60 pass through every remainder of division by 3, so all padding cases come
        // up, and 60 bytes make 80 characters even before line breaks are added.
        for (size_t n = 0; n <= 60; ++n) {
            SCOPED_TRACE(n);
            const std::vector<uint8_t> data(n, static_cast<uint8_t>(0xA5 + n));
            const size_t needed = TextCodec::base64EncodedSize(n, form);
            const std::string text = TextCodec::base64Encode(data, form);
            ASSERT_EQ(text.size(), needed);
            // The spare character stays '#' if nothing is written past the text, not even a
            // terminating zero. `size` goes in as the capacity and comes back as the length
            // written.
            std::string out(needed + 1, '#');
            size_t size = needed + 1;
            ASSERT_TRUE(TextCodec::base64Encode(data.data(), n, out.data(), &size, form));
            EXPECT_EQ(size, needed);
            EXPECT_EQ(out, text + "#");
            // Zero bytes need zero characters, and needed - 1 would wrap around to the largest
            // size_t.
            if (needed == 0) continue;
            out.assign(needed, '#');
            size = needed - 1;
            EXPECT_FALSE(TextCodec::base64Encode(data.data(), n, out.data(), &size, form));
            // A refused call leaves both the capacity and the buffer as they were, so the needed
            // size has to come from base64EncodedSize.
            EXPECT_EQ(size, needed - 1);
            EXPECT_EQ(out, std::string(needed, '#'));
        }
    }
}

// The refused texts hold a foreign character, data after padding, the wrong amount of padding, or
// a last group of one character, which carries just 6 bits and so no whole byte. "-_-_" fails
// because decoding here takes the standard alphabet.
TEST(TextCodec, Base64DecodeRefusesWhatIsNotBase64) {
    for (const char* text : {"Zm9v!", "Zg==Zg", "Z", "Zm9vY", "Zg=", "Z===", "Zm9v=", "-_-_", "Zg==Zm9v", "Zm9vY===",
                             "Zm9v=Zg=", "Zm9vZ!==", "====", "Zm9vYg=A"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TextCodec::base64Decode(text));
    }
}

TEST(TextCodec, PercentEncodingSets) {
    struct Case {
        const char* text;
        const char* unreserved;  // OAuth and query strings
        const char* parameter;   // request parameter values
    };
    const Case cases[] = {
        // RFC 5849 section 3.4.1.3's parameters, encoded as its normalized string shows them.
        {"r b", "r%20b", "r%20b"},
        {"c@", "c%40", "c%40"},
        {"==", "%3D%3D", "%3D%3D"},
        {"2 q", "2%20q", "2%20q"},
        {"HMAC-SHA1", "HMAC-SHA1", "HMAC-SHA1"},
        {"9djdj82h48djs9d2", "9djdj82h48djs9d2", "9djdj82h48djs9d2"},
        // Where the two sets part: "." and "~" are unreserved, not parameter-safe.
        {"a.b~c_d-e", "a.b~c_d-e", "a%2Eb%7Ec_d-e"},
        {"+&/?#%", "%2B%26%2F%3F%23%25", "%2B%26%2F%3F%23%25"},
        {"\xE2\x98\x83", "%E2%98%83", "%E2%98%83"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextCodec::percentEncode(c.text), c.unreserved);
        EXPECT_EQ(TextCodec::percentEncode(c.text, TextCodec::PercentSet::Parameter), c.parameter);
        // One decoder serves both sets: it accepts an escape for a character that did not need
        // one, such as %2E for ".".
        EXPECT_EQ(TextCodec::percentDecode(c.unreserved), c.text);
        EXPECT_EQ(TextCodec::percentDecode(c.parameter), c.text);
    }
}

TEST(TextCodec, PercentDecodeTakesOnlyWholeEscapesOfUtf8) {
    EXPECT_EQ(TextCodec::percentDecode("a+b%2b%2B"), "a+b++") << "'+' is not a space here; hex in either case";
    // The last four are whole escapes whose bytes are not UTF-8: a lead byte alone, a lead byte
    // followed by 0x28, the surrogate U+D800, and U+110000, one past the last code point.
    for (const char* bad : {"%", "%4", "abc%4", "%zz", "%G0", "%C3", "%C3%28", "%ED%A0%80", "%F4%90%80%80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TextCodec::percentDecode(bad));
    }
}

TEST(TextCodec, XmlTextKeepsWhatXmlCarriesAndReplacesOrDropsTheRest) {
    struct Case {
        const char* text;
        const char* replaced;
        const char* dropped;
    };
    // A carriage return is written as a character reference because an XML parser turns a literal
    // CR LF into LF. EF BF BD is U+FFFD, the replacement character. U+FFFE is valid UTF-8 yet no
    // XML character, so it is replaced too, and the overlong C0 AF gives one replacement for each
    // of its two bytes.
    const Case cases[] = {
        {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d", "a &lt; b &amp;&amp; c &gt; d"},
        {"\"quotes\" 'stay'", "\"quotes\" 'stay'", "\"quotes\" 'stay'"},
        {"line\r\nnext\ttab", "line&#13;\nnext\ttab", "line&#13;\nnext\ttab"},
        {"bell\x07.", "bell\xEF\xBF\xBD.", "bell."},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"cut \xC3", "cut \xEF\xBF\xBD", "cut "},
        {"\xEF\xBF\xBE", "\xEF\xBF\xBD", ""},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string replaced, dropped;
        TextCodec::appendXmlText(replaced, c.text);
        TextCodec::appendXmlText(dropped, c.text, TextCodec::XmlInvalid::Drop);
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(dropped, c.dropped);
    }
}

TEST(TextCodec, XmlUnescapeIsOnePass) {
    // Output is not scanned again, so an escaped ampersand followed by "lt;" comes out as the text
    // of an escape, not as "<". References that are unknown, empty, lack the semicolon, or name a
    // surrogate or a number past 0x10FFFF (1114112 is 0x110000) stay in the text unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"&lt;b&gt; &amp; &quot;q&quot; &apos;", "<b> & \"q\" '"},
        {"&amp;lt;", "&lt;"},
        {"&#13;&#x41;&#233;", "\rA\xC3\xA9"},
        {"AT&T &nbsp; &#; &#x; &#xD800; &#1114112; &#65", "AT&T &nbsp; &#; &#x; &#xD800; &#1114112; &#65"},
        {"&", "&"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TextCodec::xmlUnescape(text), expected);
    }
}

TEST(TextCodec, HtmlEscapingMarkupOnlyOrEveryEntity) {
    EXPECT_EQ(TextCodec::htmlEscape("<a href=\"x\">Tom's & Jerry's</a> caf\xC3\xA9"),
              "&lt;a href=&quot;x&quot;&gt;Tom&#39;s &amp; Jerry&#39;s&lt;/a&gt; caf\xC3\xA9");
    const auto all = [](std::string_view s) { return TextCodec::htmlEscape(s, TextCodec::HtmlEntities::All); };
    EXPECT_EQ(all("Tom's <b>"), "Tom&apos;s &lt;b&gt;");
    // With All, characters beyond ASCII become entities, though not all by name: U+00E9 is
    // expected as its number 233, while the euro sign, the dash and U+0152 have names.
    EXPECT_EQ(all("caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x94 \xC5\x92"), "caf&#233; &euro; &mdash; &OElig;");
    EXPECT_EQ(all("bad \xFF byte"), "bad &#65533; byte");
    EXPECT_EQ(all("plain"), "plain");
}

TEST(TextCodec, HexAndUtf8) {
    const uint8_t data[] = {0x00, 0x7f, 0xab, 0xff};
    EXPECT_EQ(TextCodec::hexEncode(data, sizeof data), "007fabff");
    EXPECT_EQ(TextCodec::hexEncode(data, sizeof data, TextCodec::HexCase::Upper), "007FABFF");
    EXPECT_EQ(TextCodec::hexEncode(data, 0), "");
    EXPECT_EQ(TextCodec::hexDigitValue('b'), 11);
    EXPECT_EQ(TextCodec::hexDigitValue('F'), 15);
    EXPECT_EQ(TextCodec::hexDigitValue('g'), -1);

    for (const char* good : {"", "ascii", "\xC3\xA9", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF"}) EXPECT_TRUE(TextCodec::isValidUtf8(good)) << good;
    // Refused in turn: a continuation byte alone, a lead byte alone, overlong forms of U+0000 in
    // two and three bytes, the surrogate U+D800, U+110000 and a five-byte form.
    for (const char* bad : {"\x80", "\xC3", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"})
        EXPECT_FALSE(TextCodec::isValidUtf8(bad)) << bad;
}

}  // namespace
}  // namespace gw
