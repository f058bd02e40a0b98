// The STOMP 1.0 wire form in both directions, byte for byte.

#include "sdk/presence/GWStompFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace gw {
namespace {

using namespace std::string_literals;

// Gives the frame code exact byte strings and compares what it reads, writes and refuses. Lengths
// are passed along with the data, so NULs inside a string reach the parser. A parsed body keeps
// the closing NUL and gains a line feed, which is why the expected bodies end in NUL LF. The body
// length check is tested apart from parsing: it tells a reader that has stopped at a NUL how much
// is still to come.
std::optional<GWStompFrame> parse(const std::string& s) {
    return GWStompFrame::parse(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(GWStompFrameTest, ParsesFramesAsTheServerSendsThem) {
    // A repeated header takes the later value but keeps its first place: k:1, j:2, k:3 gives k=3,
    // j=2. Without a blank line the closing NUL stays in the last header's value and the body is
    // empty, with no line feed added.
    struct Case {
        const char* name;
        std::string wire;
        std::string command;
        GWStompHeaders headers;
        std::string body;
    } cases[] = {
        {"newline left from the previous frame", "\nMESSAGE\nmessage-id:7\n\nB\0"s, "MESSAGE", {{"message-id", "7"}},
         "B\0\n"s},
        {"several line breaks between frames", "\n\r\n\nRECEIPT\nreceipt-id:1\n\n\0"s, "RECEIPT",
         {{"receipt-id", "1"}}, "\0\n"s},
        {"only the first colon splits", "MESSAGE\nX-HTTP-URL:http://h:80/a?b=c:d\n\n\0"s, "MESSAGE",
         {{"X-HTTP-URL", "http://h:80/a?b=c:d"}}, "\0\n"s},
        {"a later header replaces an earlier one", "MESSAGE\nk:1\nj:2\nk:3\n\n\0"s, "MESSAGE", {{"k", "3"}, {"j", "2"}},
         "\0\n"s},
        {"spaces are kept, a line without colon is a key", "RECEIPT\n receipt-id : 4 \nodd\n\n\0"s, "RECEIPT",
         {{" receipt-id ", " 4 "}, {"odd", ""}}, "\0\n"s},
        {"body lines and NULs kept as they came", "ERROR\nmessage:bad\n\nline1\n\nline3\0"s, "ERROR",
         {{"message", "bad"}}, "line1\n\nline3\0\n"s},
        {"no blank line: no body", "CONNECTED\nsession:s\0"s, "CONNECTED", {{"session", "s\0"s}}, ""},
        {"UTF-8 text", "MESSAGE\nname:Zoë\n\n日本\0"s, "MESSAGE", {{"name", "Zoë"}}, "日本\0\n"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = parse(c.wire);
        // Ends the test on a refused frame, since the lines below look into it.
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->command, c.command);
        EXPECT_EQ(frame->headers, c.headers);
        EXPECT_EQ(frame->body, c.body);
    }
}

TEST(GWStompFrameTest, RejectsTextThatIsNotUtf8) {
    // In turn: a byte that UTF-8 does not use, an overlong form of '/', an encoded surrogate, and
    // a three-byte character cut off after two.
    for (std::string bad : {"MESSAGE\n\n\xff\0"s, "MESSAGE\nk:\xc0\xaf\n\n\0"s, "MESSAGE\n\n\xed\xa0\x80\0"s,
                            "MESSAGE\n\n\xe6\x97\0"s}) {
        EXPECT_FALSE(parse(bad)) << bad;
    }
}

TEST(GWStompFrameTest, WritesFramesByteForByte) {
    const std::string body = "ping";
    // A null body leaves just the blank line and the NUL; a given body is followed by a line feed
    // before the NUL.
    EXPECT_EQ(GWStompFrame::serialize("SUBSCRIBE", {{"destination", "D"}, {"ack", "auto"}}, nullptr),
              "SUBSCRIBE\ndestination:D\nack:auto\n\n\0"s);
    EXPECT_EQ(GWStompFrame::serialize("SEND", {{"destination", "mcp"}}, &body), "SEND\ndestination:mcp\n\nping\n\0"s);
    EXPECT_EQ(GWStompFrame::serialize("DISCONNECT", {}, nullptr), "DISCONNECT\n\n\0"s);
}

TEST(GWStompFrameTest, RefusesTextThatWouldForgeHeadersOrFrames) {
    const std::string nul = "a\0b"s;
    EXPECT_FALSE(GWStompFrame::serialize("SEND", {{"destination", "q\npasscode:x"}}, nullptr));
    EXPECT_FALSE(GWStompFrame::serialize("SEND", {{"dest\nination", "q"}}, nullptr));
    // Since the first colon splits a line, a:b:q would be read back as key a with value b:q.
    EXPECT_FALSE(GWStompFrame::serialize("SEND", {{"a:b", "q"}}, nullptr));
    EXPECT_FALSE(GWStompFrame::serialize("SEND", {{"destination", "q\0"s}}, nullptr));
    EXPECT_FALSE(GWStompFrame::serialize("SEND\nX", {}, nullptr));
    EXPECT_FALSE(GWStompFrame::serialize("SEND", {}, &nul));
}

TEST(GWStompFrameTest, ContentLengthTellsHowMuchOfTheBodyIsMissing) {
    auto missing = [](const std::string& s, size_t limit = 1000) {
        return GWStompFrame::missingBodyBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size(), limit);
    };
    // Length 5 plus the closing NUL makes 6 bytes; a, b and NUL are there, so 3 are missing.
    EXPECT_EQ(missing("MESSAGE\ncontent-length:5\n\nab\0"s), 3u);   // "ab", a NUL of the body, 2 more, the real NUL
    EXPECT_EQ(missing("MESSAGE\ncontent-length:2\n\nab\0"s), 0u);
    // The one NUL present is the body itself, so the closing NUL is still missing.
    EXPECT_EQ(missing("\nMESSAGE\ncontent-length:1\n\n\0"s), 1u);
    EXPECT_EQ(missing("MESSAGE\n\nab\0"s), 0u);
    // A length that is no number, or too large to hold as in the next check, counts as not given:
    // the frame ends at its NUL.
    EXPECT_EQ(missing("MESSAGE\ncontent-length:x5\n\nab\0"s), 0u);
    EXPECT_EQ(missing("MESSAGE\ncontent-length:99999999999999999999999\n\n\0"s), 0u);
    // One above the limit of 1000 gives no value at all, which a caller can tell from 0, nothing
    // missing.
    EXPECT_FALSE(missing("MESSAGE\ncontent-length:1001\n\nab\0"s));
}

}  // namespace
}  // namespace gw
