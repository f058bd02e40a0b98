// The server's STOMP frames: written with their length so bodies may hold NULs, read from a stream
// that arrives in any pieces, and a stream that breaks the grammar or grows past the limit refused.
#include <gtest/gtest.h>

#include <string>

#include "server/gameweave/StompWire.h"

namespace gw::server {
namespace {

using namespace std::string_literals;

TEST(StompWireTest, FramesSurviveAnySplitOfTheStream) {
    // The s suffix keeps the bytes after the NUL. The body is 3 + 1 + 4 = 8 bytes, the
    // content-length expected below; the NUL that ends the frame is not counted.
    StompFrame reply{"SEND", {{"destination", "/amq/queue/user.7"}, {"X-HTTP-STATUS", "200"}}, "<a>\0</a>"s};
    auto bytes = encodeStompFrame(reply);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "SEND\ndestination:/amq/queue/user.7\nX-HTTP-STATUS:200\ncontent-length:8\n\n<a>\0</a>\0"s);
    // As the broker sends: heart-beats between frames, CR LF lines, a frame without a length.
    const std::string stream = "\n" + *bytes + "\r\n" + "MESSAGE\r\nX-HTTP-REQUEST:k1\r\n\r\nbody\0"s;
    // One byte at a time cuts the stream everywhere, even between CR and LF. The whole stream at
    // once puts two frames into one feed, so next() is called until it has no more.
    for (size_t piece : {size_t{1}, size_t{3}, size_t{7}, stream.size()}) {
        SCOPED_TRACE(piece);
        StompFrameReader reader;
        std::vector<StompFrame> frames;
        for (size_t at = 0; at < stream.size(); at += piece) {
            reader.feed(std::string_view(stream).substr(at, piece));
            while (auto frame = reader.next()) frames.push_back(*frame);
        }
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].body, "<a>\0</a>"s);
        EXPECT_EQ(frames[0].header("X-HTTP-STATUS"), "200");
        EXPECT_EQ(frames[1].command, "MESSAGE");
        EXPECT_EQ(frames[1].header("X-HTTP-REQUEST"), "k1");
        EXPECT_EQ(frames[1].body, "body");
        EXPECT_FALSE(reader.failed());
    }
}

TEST(StompWireTest, ASessionOfStomp12EscapesHeadersBothWays) {
    StompFrame frame{"SEND", {{"X-HTTP-URL", "http://h:80/a\\b"}, {"odd", "line\nbreak"}}, ""};
    auto bytes = encodeStompFrame(frame, true);
    ASSERT_TRUE(bytes);
    // With escaping on, a colon in a value becomes \c, a backslash is doubled and a line feed
    // becomes \n, so the value stays on one line.
    EXPECT_EQ(*bytes, "SEND\nX-HTTP-URL:http\\c//h\\c80/a\\\\b\nodd:line\\nbreak\ncontent-length:0\n\n\0"s);
    StompFrameReader reader;
    reader.setHeadersEscaped(true);
    reader.feed(*bytes);
    auto back = reader.next();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header("X-HTTP-URL"), "http://h:80/a\\b");
    EXPECT_EQ(back->header("odd"), "line\nbreak");
    reader.feed("MESSAGE\nk:\\t\n\n\0"s);  // an escape STOMP does not define
    EXPECT_FALSE(reader.next());
    EXPECT_TRUE(reader.failed());
}

TEST(StompWireTest, AStreamThatBreaksTheGrammarOrTheLimitIsRefused) {
    struct Case {
        const char* name;
        std::string stream;
    } cases[] = {
        {"a header line without a name", "MESSAGE\n:x\n\n\0"s},
        {"a header line without a colon", "MESSAGE\nodd\n\n\0"s},
        {"a length that is no number", "MESSAGE\ncontent-length:5x\n\nhello\0"s},
        {"a body longer than its length", "MESSAGE\ncontent-length:2\n\nhello\0"s},
        {"a length past the limit", "MESSAGE\ncontent-length:65\n\n"s},
        {"a body past the limit", "MESSAGE\n\n"s + std::string(70, 'x')},
        {"headers that never end", "MESSAGE\n" + std::string(70, 'h')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The grammar cases are shorter than 64 bytes, so the limit plays no part in them. A
        // declared length of 65 is refused before a byte of the body has come, and 70 bytes are
        // refused without waiting for their end.
        StompFrameReader reader(64);
        reader.feed(c.stream);
        // An unfinished frame gives nothing from next() either; failed() tells a refusal from a
        // wait for more bytes.
        EXPECT_FALSE(reader.next());
        EXPECT_TRUE(reader.failed());
        reader.feed("RECEIPT\n\n\0"s);  // nothing more is read
        EXPECT_FALSE(reader.next());
    }
    // Written unescaped, these would change the frame: a line feed in the command or in a value
    // starts a new header line, here passcode:x, and the name a:b would read back as a with the
    // value b:v.
    for (StompFrame bad : {StompFrame{"SEND\nX", {}, ""}, StompFrame{"SEND", {{"a:b", "v"}}, ""},
                           StompFrame{"SEND", {{"destination", "q\npasscode:x"}}, ""}}) {
        EXPECT_FALSE(encodeStompFrame(bad)) << bad.command;
    }
}

}  // namespace
}  // namespace gw::server
