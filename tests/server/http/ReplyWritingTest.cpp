// GuardedHttpServer writing replies, over raw sockets: a connection's last reply arrives whole and
// ends with the connection's end, not a reset, even with requests still unread behind it; a body made
// in pieces arrives byte for byte while the server holds a bounded part of it, however many clients
// read it and however slowly; a client that reads slower than the minimum pace is dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/http/GuardedHttpServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

using test::RawHttpClient;

// The whole replies at the start of `bytes`, each a head with a Content-Length and that many bytes of
// body; `rest` is what follows them (a reply cut short).
std::vector<std::string> replyWritingBodies(const std::string& bytes, std::string& rest) {
    std::vector<std::string> bodies;
    size_t at = 0;
    while (true) {
        const size_t headEnd = bytes.find("\r\n\r\n", at);
        const size_t field = bytes.find("Content-Length: ", at);
        if (headEnd == std::string::npos || field == std::string::npos || field > headEnd) break;
        const size_t length = std::stoul(bytes.substr(field + 16));
        if (bytes.size() < headEnd + 4 + length) break;
        bodies.push_back(bytes.substr(headEnd + 4, length));
        at = headEnd + 4 + length;
    }
    rest = bytes.substr(at);
    return bodies;
}

// A body of `size` bytes made in pieces, each byte known by its offset.
class PatternBody : public HttpBodySource {
public:
    explicit PatternBody(uint64_t size) : mSize(size) {}
    static char at(uint64_t offset) { return static_cast<char>('a' + offset * 7 % 23); }
    uint64_t size() const override { return mSize; }
    std::optional<std::string> read(uint64_t offset, size_t most) override {
        std::string piece(static_cast<size_t>(std::min<uint64_t>(most, mSize - offset)), '\0');
        for (size_t i = 0; i < piece.size(); ++i) piece[i] = at(offset + i);
        return piece;
    }

private:
    uint64_t mSize;
};

TEST(ReplyWritingTest, TheLastReplyOfAConnectionArrivesWholeWithRequestsStillUnread) {
    // Replies of 8 MiB, more than the sockets' buffers hold. The client sends its next requests once
    // its first reply has begun, so they wait unread in the server's socket: a connection closed so
    // would be reset, and the tail of its reply that the kernel still held would be lost.
    HttpGuardOptions guard = test::loopbackGuard();
    guard.requestsPerConnection = 2;
    GuardedHttpServer http{guard};
    const std::string big(8 << 20, 'x');
    http.route("GET", "/big", [&](const HttpRequest&, HttpReply& res) { res.setContent(big, "text/plain"); });
    const int port = http.listen("127.0.0.1", 0);
    const std::string get = "GET /big HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* what;
        std::string first, then;
        size_t replies;
    };
    for (const Case& c : std::vector<Case>{
             {"closing, with another request behind", "GET /big HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", get, 1},
             {"past the connection's count of requests", get, get + get + get, 2},
         }) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            RawHttpClient client(port);
            client.send(c.first);
            client.receive([](const std::string& text) { return !text.empty(); });
            client.send(c.then);
            std::string rest;
            const auto bodies = replyWritingBodies(client.receiveAll(), rest);
            EXPECT_TRUE(client.closed()) << c.what;
            EXPECT_FALSE(client.reset()) << c.what;
            EXPECT_EQ(bodies.size(), c.replies) << c.what;
            EXPECT_EQ(rest.size(), 0u) << c.what << ": a reply cut after " << rest.size() << " bytes";
            for (const std::string& body : bodies) EXPECT_TRUE(body == big) << c.what;
        }
    }
}

TEST(ReplyWritingTest, PipelinedRequestsAreAnsweredInOrderUpToTheConnectionsCount) {
    // Four hundred requests in one write: the first hundred are answered in order, the connection then
    // ends cleanly, and the client sends the rest again on a new one.
    GuardedHttpServer http{test::loopbackGuard()};
    http.route("GET", "/n/:n", [](const HttpRequest& req, HttpReply& res) { res.setContent(req.matches[1], "text/plain"); });
    const int port = http.listen("127.0.0.1", 0);
    std::string requests;
    for (int i = 0; i < 400; ++i) requests += "GET /n/" + std::to_string(i) + " HTTP/1.1\r\nHost: x\r\n\r\n";
    RawHttpClient client(port);
    client.send(requests);
    std::string rest;
    const auto bodies = replyWritingBodies(client.receiveAll(), rest);
    EXPECT_FALSE(client.reset());
    ASSERT_EQ(bodies.size(), HttpGuardOptions{}.requestsPerConnection);
    for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(bodies[i], std::to_string(i));
    EXPECT_EQ(rest, "");
}

TEST(ReplyWritingTest, ABodyMadeInPiecesArrivesWholeWhileTheServerHoldsABoundedPart) {
    // Nineteen clients ask for a body of 8 MiB and never read it; the server may hold 1 MiB of all
    // connections' bytes, so they take the room. A twentieth reads its body: replies that stalled give
    // way to it, and it gets its body byte for byte. (Beside the pieces, the replies' heads count.)
    constexpr size_t kBound = 1 << 20;
    static constexpr uint64_t kBody = 8 << 20;
    constexpr size_t kHeads = 20 * 200;
    HttpGuardOptions guard = test::loopbackGuard();
    guard.minReplyRate = 0;
    guard.maxHeldBytes = kBound;
    // Long enough that the reader, whom a loaded machine may hold back between two reads, never
    // looks stalled itself; the stalled ones give way once they have taken nothing for that long.
    guard.stallTime = std::chrono::seconds(2);
    GuardedHttpServer http{guard};
    http.route("GET", "/object", [](const HttpRequest&, HttpReply& res) { res.source = std::make_shared<PatternBody>(kBody); });
    const int port = http.listen("127.0.0.1", 0);
    size_t peak = 0;
    const auto watch = [&](const std::string&) {
        peak = std::max(peak, http.heldBytes());
        return false;
    };
    // Their receive buffers are fixed and small, so that the kernel cannot take their replies off the
    // server's hands (it grows a buffer after a read as fast as a loaded machine's scheduling allows).
    std::vector<std::unique_ptr<RawHttpClient>> stalled;
    for (int i = 0; i < 19; ++i) {
        stalled.push_back(std::make_unique<RawHttpClient>(port, 1, 4096));
        stalled.back()->send("GET /object HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    for (auto& client : stalled) client->receive([&](const std::string& text) { return watch(text) || !text.empty(); });
    // Nineteen replies ask for more room than the bound holds, so once the kernel has taken what it
    // will of each, no piece more fits: only then does the reader come, and it must be given way to.
    // (Polled, for as long as a loaded machine may need: the server tells no event of it.)
    constexpr size_t kPiece = 64 << 10;
    const auto full = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(test::kRealTimeBound));
    while (http.heldBytes() + kPiece <= kBound && std::chrono::steady_clock::now() < full)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(http.heldBytes() + kPiece, kBound) << "the stalled replies never took all the room";
    RawHttpClient reader(port);
    reader.send("GET /object HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string got = reader.receive(
        [&](const std::string& text) {
            watch(text);
            const size_t head = text.find("\r\n\r\n");
            return head != std::string::npos && text.size() - head - 4 >= kBody;
        },
        std::chrono::seconds(static_cast<int>(test::kRealTimeBound)));
    std::string rest;
    const auto bodies = replyWritingBodies(got, rest);
    ASSERT_EQ(bodies.size(), 1u);
    size_t wrong = 0;
    for (uint64_t i = 0; i < kBody; ++i) wrong += bodies[0][i] != PatternBody::at(i);
    EXPECT_EQ(wrong, 0u);
    EXPECT_LE(peak, kBound + kHeads);
    // The stalled replies that gave way end with their connections: each client reads what the
    // kernel still holds for it, then the end (waited for as long as a loaded machine may need). A
    // client whose window was full may have let the server's reset pass unseen (a reset out of its
    // window is ignored, RFC 5961), so each ends its side too: a connection the server dropped answers
    // that with a reset the client takes.
    for (auto& client : stalled) client->shutdownWrite();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(test::kRealTimeBound));
    const auto anyEnded = [&] {
        return std::any_of(stalled.begin(), stalled.end(), [](const auto& client) { return client->closed(); });
    };
    while (!anyEnded() && std::chrono::steady_clock::now() < end)
        for (auto& client : stalled) client->receive([](const std::string&) { return false; }, std::chrono::milliseconds(10));
    EXPECT_TRUE(anyEnded());
}

TEST(ReplyWritingTest, AClientReadingSlowerThanTheMinimumPaceIsDropped) {
    // It must take 16 MB over each second while bytes wait for it; it takes 64 KiB at most every
    // 20 ms, often enough that a write never waits a second (the plain write time-out), and would
    // read the whole 256 MiB in more than a minute.
    static constexpr uint64_t kBody = uint64_t{256} << 20;
    HttpGuardOptions guard = test::loopbackGuard();
    guard.writeTimeout = std::chrono::seconds(1);
    guard.minReplyRate = 16'000'000;
    GuardedHttpServer http{guard};
    http.route("GET", "/object", [](const HttpRequest&, HttpReply& res) { res.source = std::make_shared<PatternBody>(kBody); });
    const int port = http.listen("127.0.0.1", 0);
    RawHttpClient client(port);
    client.send("GET /object HTTP/1.1\r\nHost: x\r\n\r\n");
    size_t received = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(test::kRealTimeBound));
    while (!client.closed() && std::chrono::steady_clock::now() < end) {
        received = client.receive([&](const std::string& text) { return text.size() > received; }).size();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(client.closed());
    EXPECT_LT(received, kBody);
}

}  // namespace
}  // namespace gw::server
