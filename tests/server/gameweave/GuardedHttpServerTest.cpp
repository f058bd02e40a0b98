// GuardedHttpServer over raw sockets: the loop hands a handler each request whole, however its bytes
// arrive (a byte at a time, chunked, several in one write), answers "Expect: 100-continue" itself,
// refuses what is past its bounds or malformed, and stops and starts again.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/gameweave/GuardedHttpServer.h"

namespace gw::server {
namespace {

// A client socket that sends what a test says and reads what comes back.
class RawClient {
public:
    explicit RawClient(int port) {
        mFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // EXPECT, since a gtest ASSERT returns a value-less statement that a constructor cannot
        // hold: a failed connect is recorded and the test goes on with an unconnected socket.
        EXPECT_EQ(::connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~RawClient() { ::close(mFd); }

    // MSG_NOSIGNAL turns a write to a connection the server has closed into a failed expectation;
    // without it SIGPIPE would end the whole test program. A partial send fails the expectation
    // too, as nothing here resends the rest.
    void send(const std::string& bytes) { EXPECT_EQ(::send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    // What arrives until `done` holds of it, the server closes, or five seconds pass.
    std::string receive(const std::function<bool(const std::string&)>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // `done` is asked before the first read, so bytes kept from an earlier call can satisfy it
        // at once.
        while (!done(mReceived) && std::chrono::steady_clock::now() < end) {
            pollfd entry{mFd, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop look at its deadline again even when the
            // server stays silent; a plain recv would block past it.
            if (::poll(&entry, 1, 100) <= 0) continue;
            char buffer[4096];
            ssize_t n = ::recv(mFd, buffer, sizeof buffer, 0);
            // Zero is the server's close and a negative value an error such as a reset; both end
            // the wait with whatever came before.
            if (n <= 0) break;
            mReceived.append(buffer, static_cast<size_t>(n));
        }
        // All that has arrived since the connection opened, not just this call's bytes: a second
        // receive returns the first one's text again.
        return mReceived;
    }
    // The replies' count so far, by their status lines.
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        // Counts any text it is given; the tests also count brackets with it. Stepping on by one
        // character means overlapping matches count too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

private:
    int mFd = -1;
    std::string mReceived;
};

class GuardedHttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bound the 413 cases cross: a declared length of 1001, and a chunk of hex 400, which
        // is 1024 bytes.
        http.set_payload_max_length(1000);
        // Echoes the body it was handed, with its length.
        http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("[" + std::to_string(req.body.size()) + ":" + req.body + "]", "text/plain");
        });
        // Port 0 lets the system pick a free one, and listen returns which; clients must connect
        // to that.
        port = http.listen("127.0.0.1", 0);
    }

    GuardedHttpServer http{HttpGuardOptions{.maxHeadBytes = 2048}};
    int port = 0;
};

TEST_F(GuardedHttpServerTest, HandsEachRequestWholeHoweverItsBytesArrive) {
    const std::string plain = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello";
    // Chunk sizes are hexadecimal: 3 bytes and then A, which is 10, make the 13 the echo reports.
    // The extension after the semicolon must not reach the body.
    const std::string chunked =
        "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        size_t pieceSize;  // sent in pieces of this many bytes
        std::string replies;
    };
    for (const Case& c : std::vector<Case>{
             {"whole", plain, 1000, "[5:hello]"},
             {"a byte at a time", plain, 1, "[5:hello]"},
             {"chunked, with an extension", chunked, 1000, "[13:abc0123456789]"},
             {"chunked, a byte at a time", chunked, 1, "[13:abc0123456789]"},
             {"two in one write, after a stray blank line", "\r\n" + plain + plain, 1000, "[5:hello][5:hello]"},
         }) {
        RawClient client(port);
        // The piece size must be above zero or the loop never ends. At 1000 each of these requests
        // goes out in one write, as substr stops at the string's end.
        for (size_t at = 0; at < c.bytes.size(); at += c.pieceSize) {
            client.send(c.bytes.substr(at, c.pieceSize));
            // The pause makes it likely that the server reads the bytes separately; sent back to
            // back, they could be merged into a few larger reads.
            if (c.pieceSize == 1) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // One closing bracket is awaited for each echoed body, so the two requests in one write
        // wait for both replies.
        const size_t expected = RawClient::count(c.replies, "[");
        std::string got = client.receive([&](const std::string& text) { return RawClient::count(text, "]") >= expected; });
        std::string bodies;
        // Drops the reply heads and joins the bracketed bodies in order of arrival, so swapped
        // replies would fail too. A body cut off before its bracket is taken to the end of the
        // text and fails the comparison.
        for (size_t at = got.find('['); at != std::string::npos; at = got.find('[', at + 1)) bodies += got.substr(at, got.find(']', at) - at + 1);
        EXPECT_EQ(bodies, c.replies) << c.what << ": " << got;
    }
}

TEST_F(GuardedHttpServerTest, AnswersContinueBeforeTheBodyAndRefusesWhatIsPastItsBounds) {
    {
        RawClient client(port);
        // Only the head is sent: a server that waited for the body before answering would leave
        // the next receive empty at its deadline.
        client.send("POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
        EXPECT_EQ(client.receive([](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; }),
                  "HTTP/1.1 100 Continue\r\n\r\n");
        client.send("ok");
        std::string got = client.receive([](const std::string& text) { return text.find("[2:ok]") != std::string::npos; });
        // The text still holds the interim reply read above, so a count of one shows it was not
        // sent again once the body came.
        EXPECT_EQ(RawClient::count(got, "100 Continue"), 1u) << got;
        EXPECT_NE(got.find("HTTP/1.1 200"), std::string::npos) << got;
    }
    struct Case {
        const char* what;
        std::string bytes;
        std::string status;
    };
    // Several cases stop before any body is sent, so the refusal has to come from the head or the
    // chunk's size line alone.
    for (const Case& c : std::vector<Case>{
             {"a head past its bound", "GET /echo HTTP/1.1\r\nX-Long: " + std::string(3000, 'a') + "\r\n\r\n", "HTTP/1.1 431 "},
             {"a body past its bound", "POST /echo HTTP/1.1\r\nContent-Length: 1001\r\n\r\n", "HTTP/1.1 413 "},
             {"a chunked body past its bound", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n", "HTTP/1.1 413 "},
             {"a length that is no number", "POST /echo HTTP/1.1\r\nContent-Length: 5x\r\n\r\nhello", "HTTP/1.1 400 "},
             {"two lengths", "POST /echo HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello", "HTTP/1.1 400 "},
             {"a chunk size that is no number", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "HTTP/1.1 400 "},
             {"another transfer coding", "POST /echo HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501 "},
             // Whole to the loop, which hands it on; httplib takes no trailers.
             {"a chunked body with a trailer", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\nX-T: t\r\n\r\n",
              "HTTP/1.1 400 "},
         }) {
        RawClient client(port);
        client.send(c.bytes);
        std::string got = client.receive([](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; });
        // Compares only the start of the reply, up to the space after the code; the reason phrase
        // is left open.
        EXPECT_EQ(got.substr(0, c.status.size()), c.status) << c.what << ": " << got;
    }
}

TEST_F(GuardedHttpServerTest, StopsWithConnectionsOpenAndListensAgain) {
    RawClient idle(port);
    RawClient halfway(port);
    // Two of the five promised bytes, so the request is still incomplete when the server stops.
    halfway.send("POST /echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nhe");
    http.stop();
    EXPECT_FALSE(http.isRunning());
    // The predicate never holds, so receive reads until the close or its deadline and would show
    // any byte of a reply.
    EXPECT_EQ(halfway.receive([](const std::string&) { return false; }), "") << "closed without a reply";
    // Asks for the same port by number this time. The handler set in SetUp is not registered
    // again, so the echo below also shows that it outlives a stop.
    const int again = http.listen("127.0.0.1", port);
    EXPECT_EQ(again, port);
    RawClient client(port);
    client.send("POST /echo HTTP/1.1\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_NE(client.receive([](const std::string& text) { return text.find("[2:ok]") != std::string::npos; }).find("[2:ok]"),
              std::string::npos);
}

}  // namespace
}  // namespace gw::server
