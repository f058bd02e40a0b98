// GuardedHttpServer over raw sockets: the loop hands a handler each request whole, however its bytes
// arrive (a byte at a time, chunked, several in one write), answers "Expect: 100-continue" itself,
// refuses what is past its bounds or malformed (with a reply the client reads, not a reset), ends a
// connection where RFC 9112 says it ends, sends every reply it made to a client that shut its side,
// holds bounded memory against greedy clients, and stops and starts again.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/http/GuardedHttpServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/RawHttpClient.h"

namespace gw::server {
namespace {

using test::RawHttpClient;
using test::RawHttpCrowd;

class GuardedHttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echoes the body it was handed, with its length.
        http.route("POST", "/echo", [](const HttpRequest& req, HttpReply& res) {
            res.setContent("[" + std::to_string(req.body.size()) + ":" + req.body + "]", "text/plain");
        });
        // A reply larger than the socket's buffers: it takes the loop several writes.
        http.route("GET", "/big", [](const HttpRequest&, HttpReply& res) { res.setContent(std::string(4 << 20, 'x'), "text/plain"); });
        // A reply whose handler ends its connection.
        http.route("GET", "/bye", [](const HttpRequest&, HttpReply& res) {
            res.setField("Connection", "close");
            res.setContent("bye", "text/plain");
        });
        port = http.listen("127.0.0.1", 0);
    }

    GuardedHttpServer http{test::loopbackGuard([](HttpGuardOptions& g) { g.maxHeadBytes = 2048, g.maxBodyBytes = 1000; })};
    int port = 0;
};

TEST_F(GuardedHttpServerTest, HandsEachRequestWholeHoweverItsBytesArrive) {
    const std::string plain = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello";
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
             // Trailers are read and left out (httplib takes none); a size may have leading zeros.
             {"chunked, with a trailer", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0001\r\na\r\n0\r\nX-T: t\r\n\r\n", 1,
              "[1:a]"},
             {"HTTP/1.0, without a Host", "POST /echo HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello", 1000, "[5:hello]"},
             {"to an absolute URL", "POST http://x/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", 1000, "[5:hello]"},
             {"coded as it is", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Encoding: identity\r\nContent-Length: 5\r\n\r\nhello", 1000, "[5:hello]"},
             // RFC 9110: a host may be an IP literal, a registered name with a port, or nothing.
             {"to hosts of every form", "POST /echo HTTP/1.1\r\nHost: [::1]:80\r\nContent-Length: 2\r\n\r\nokPOST /echo HTTP/1.1\r\nHost: a.b-c_d~%41:8080\r\n"
              "Content-Length: 2\r\n\r\nokPOST /echo HTTP/1.1\r\nHost:\r\nContent-Length: 2\r\n\r\nok", 1000, "[2:ok][2:ok][2:ok]"},
             // A chunked body of exactly the body's bound: the blank line that ends it is no part of it.
             {"chunked, exactly the bound", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + std::string(1000, 'c') +
              "\r\n0\r\n\r\n", 1000, "[1000:" + std::string(1000, 'c') + "]"},
         }) {
        RawHttpClient client(port);
        for (size_t at = 0; at < c.bytes.size(); at += c.pieceSize) {
            client.send(c.bytes.substr(at, c.pieceSize));
            if (c.pieceSize == 1) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const size_t expected = RawHttpClient::count(c.replies, "[");
        std::string got = client.receive([&](const std::string& text) { return RawHttpClient::count(text, "]") >= expected; });
        std::string bodies;
        for (size_t at = got.find('['); at != std::string::npos; at = got.find('[', at + 1)) bodies += got.substr(at, got.find(']', at) - at + 1);
        EXPECT_EQ(bodies, c.replies) << c.what << ": " << got;
    }
}

TEST_F(GuardedHttpServerTest, AnswersContinueBeforeTheBodyAndRefusesWhatIsPastItsBounds) {
    {
        RawHttpClient client(port);
        client.send("POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
        EXPECT_EQ(client.receive([](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; }),
                  "HTTP/1.1 100 Continue\r\n\r\n");
        client.send("ok");
        std::string got = client.receive([](const std::string& text) { return text.find("[2:ok]") != std::string::npos; });
        EXPECT_EQ(RawHttpClient::count(got, "100 Continue"), 1u) << got;
        EXPECT_NE(got.find("HTTP/1.1 200"), std::string::npos) << got;
    }
    struct Case {
        const char* what;
        std::string bytes;
        std::string status;
    };
    for (const Case& c : std::vector<Case>{
             {"a head past its bound", "GET /echo HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(3000, 'a') + "\r\n\r\n", "HTTP/1.1 431 "},
             {"a body past its bound", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1001\r\n\r\n", "HTTP/1.1 413 "},
             {"a chunked body past its bound", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n", "HTTP/1.1 413 "},
             {"a line without its carriage return", "GET /echo HTTP/1.1\nHost: x\n\n", "HTTP/1.1 400 "},
             {"a length that is no number", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5x\r\n\r\nhello", "HTTP/1.1 400 "},
             {"two lengths", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello", "HTTP/1.1 400 "},
             {"a chunk size that is no number", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "HTTP/1.1 400 "},
             {"another transfer coding", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501 "},
             {"a length and chunks", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 400 "},
             // The framing of a chunked body counts too: a size line, the trailers, extensions.
             {"a chunk's line past the head's bound", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1;x=" + std::string(3000, 'a'),
              "HTTP/1.1 431 "},
             {"trailers past the head's bound",
              "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-T: " + std::string(3000, 'a') + "\r\n", "HTTP/1.1 431 "},
             {"extensions past the body's bound",
              "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + [] {
                  std::string chunks;
                  for (int i = 0; i < 20; ++i) chunks += "1;x=" + std::string(100, 'a') + "\r\nz\r\n";
                  return chunks;
              }(),
              "HTTP/1.1 413 "},
             // RFC 9112: a fragment is never sent, a chunk's size is followed by extensions or nothing,
             // and an HTTP/1.1 request names one Host.
             {"a target with a fragment", "POST /echo#x HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 400 "},
             {"a target that is no path", "POST echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 400 "},
             {"a chunk size followed by junk",
              "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n26 junk\r\n" + std::string(0x26, 'a') + "\r\n0\r\n\r\n",
              "HTTP/1.1 400 "},
             {"no Host", "POST /echo HTTP/1.1\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 400 "},
             {"a Host with a blank", "POST /echo HTTP/1.1\r\nHost: a b\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 400 "},
             {"a Host with a path", "POST /echo HTTP/1.1\r\nHost: a/b\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 400 "},
             {"a Host with a port that is no number", "POST /echo HTTP/1.1\r\nHost: a:8o\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 400 "},
             {"a Host with an open IP literal", "POST /echo HTTP/1.1\r\nHost: [::1\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 400 "},
             {"an absolute URL whose authority is no host", "POST http://a@b@c/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 400 "},
             {"a chunked body a byte past its bound",
              "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n" + std::string(1001, 'c') + "\r\n0\r\n\r\n", "HTTP/1.1 413 "},
             {"two Hosts", "POST /echo HTTP/1.1\r\nHost: x\r\nHost: y\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 400 "},
             // A coded body is never inflated past the bounds it was framed within: none is taken.
             {"a gzip body", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\n\x1f\x8b\x08\x00",
              "HTTP/1.1 415 "},
             {"a brotli body", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Encoding: identity, br\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 415 "},
             {"a size padded past the body's bound",
              "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + [] {
                  std::string chunks;
                  for (int i = 0; i < 20; ++i) chunks += std::string(100, '0') + "1\r\nz\r\n";
                  return chunks;
              }(),
              "HTTP/1.1 413 "},
         }) {
        RawHttpClient client(port);
        client.send(c.bytes);
        std::string got = client.receive([](const std::string& text) { return text.find("\r\n\r\n") != std::string::npos; });
        EXPECT_EQ(got.substr(0, c.status.size()), c.status) << c.what << ": " << got;
    }
}

TEST_F(GuardedHttpServerTest, AConnectionEndsWhereRfc9112SaysItEnds) {
    // Each case's requests go in one write; only the first is answered (once, with one Connection
    // field), and the connection then ends.
    const std::string echo = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nok";
    struct Case {
        const char* what;
        std::string bytes;
        std::string reply;  // a part of the one reply
    };
    for (const Case& c : std::vector<Case>{
             // Its framing may have passed a hop that did not know the coding.
             {"HTTP/1.0 with a Transfer-Encoding", "POST /echo HTTP/1.0\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n" + echo,
              "[2:ok]"},
             {"a handler's close", "GET /bye HTTP/1.1\r\nHost: x\r\n\r\n" + echo, "bye"},
             {"a handler's close to HTTP/1.0 asking to keep alive", "GET /bye HTTP/1.0\r\nConnection: keep-alive\r\n\r\n" + echo, "bye"},
         }) {
        RawHttpClient client(port);
        client.send(c.bytes);
        const std::string got = client.receiveAll();
        EXPECT_TRUE(client.closed()) << c.what;
        EXPECT_EQ(RawHttpClient::count(got, "HTTP/1.1 "), 1u) << c.what << ": " << got;
        EXPECT_NE(got.find(c.reply), std::string::npos) << c.what << ": " << got;
        EXPECT_EQ(RawHttpClient::count(got, "Connection: "), 1u) << c.what << ": " << got;
        EXPECT_NE(got.find("Connection: close\r\n"), std::string::npos) << c.what << ": " << got;
    }
    // An HTTP/1.0 client kept alive is told so once.
    RawHttpClient kept(port);
    kept.send("POST /echo HTTP/1.0\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok");
    const std::string got = kept.receive([](const std::string& text) { return text.find("[2:ok]") != std::string::npos; });
    EXPECT_EQ(RawHttpClient::count(got, "Connection: "), 1u) << got;
    EXPECT_NE(got.find("Connection: keep-alive\r\n"), std::string::npos) << got;
}

TEST_F(GuardedHttpServerTest, AnHttp10ClientIsNeverSentContinue) {
    // RFC 9110: its expectation is ignored. The head is read (another request answered after it
    // tells so) before the body goes.
    RawHttpClient client(port);
    client.send("POST /echo HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    RawHttpClient after(port);
    after.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nok");
    after.receive([](const std::string& text) { return text.find("[2:ok]") != std::string::npos; });
    client.send("ok");
    const std::string got = client.receiveAll();
    EXPECT_EQ(got.rfind("HTTP/1.1 200 ", 0), 0u) << got;
    EXPECT_EQ(got.find("100 Continue"), std::string::npos) << got;
}

TEST_F(GuardedHttpServerTest, AHandlerSeesTheRequestAsItWasReadOnce) {
    // What the handler is given, written back: nothing is read a second time, rewritten or inflated.
    GuardedHttpServer fields{test::loopbackGuard()};
    fields.route("POST", "/:what", [](const HttpRequest& req, HttpReply& res) {
        std::string seen = req.method + " " + req.target + " " + req.path() + " " + std::string(req.query()) + " " + req.matches.at(1) + "\n";
        for (const auto& [name, value] : req.fields) seen.append(name).append("=").append(value).append("\n");
        res.setContent(seen + "body=" + req.body + "\n", "text/plain");
    });
    const int fieldsPort = fields.listen("127.0.0.1", 0);
    RawHttpClient client(fieldsPort);
    client.send("POST /fi%65lds?a=1&b=%20 HTTP/1.1\r\nHost: x\r\nX-One:  1 \r\nx-two: 2\r\nTransfer-Encoding: chunked\r\n\r\n"
                "5;e=1\r\nhello\r\n0\r\nX-Trailer: t\r\n\r\n");
    const std::string got = client.receive([](const std::string& text) { return text.find("body=") != std::string::npos; });
    EXPECT_NE(got.find("\r\n\r\nPOST /fi%65lds?a=1&b=%20 /fields a=1&b=%20 fields\nHost=x\nX-One=1\nx-two=2\nTransfer-Encoding=chunked\nbody=hello\n"),
              std::string::npos)
        << got;
}

TEST(HttpRouteTableTest, PatternsMatchWholePathsSegmentBySegment) {
    struct Case {
        const char* pattern;
        std::string path;
        bool matches;
        std::vector<std::string> captures;
    };
    for (const Case& c : std::vector<Case>{
             {"/mp", "/mp", true, {}},
             {"/mp", "/mp/", false, {}},
             {"/mp", "/m", false, {}},
             {"/games/:game/", "/games/orbit/", true, {"orbit"}},
             {"/games/:game/", "/games//", false, {}},
             {"/games/:game/", "/games/orbit", false, {}},
             {"/games/:game/", "/games/orbit/x/", false, {}},
             {"/n/:a/:b", "/n/1/2", true, {"1", "2"}},
             {"/*", "/", true, {""}},
             {"/*", "/users/@me/activities.xml", true, {"users/@me/activities.xml"}},
             // Time in proportion to the path, and no deeper stack for a longer one.
             {"/*", "/" + std::string(1 << 20, 'a'), true, {std::string(1 << 20, 'a')}},
             {"/:one", "/" + std::string(1 << 20, 'a'), true, {std::string(1 << 20, 'a')}},
         }) {
        std::vector<std::string> captures;
        EXPECT_EQ(HttpRouteTable::matches(c.pattern, c.path, captures), c.matches) << c.pattern << " " << c.path.substr(0, 40);
        if (c.matches) {
            EXPECT_TRUE(captures == c.captures) << c.pattern << " " << c.path.substr(0, 40);
        }
    }
}

TEST(HttpRouteTableTest, AnUnknownPathIsNotFoundAndAKnownOneListsItsMethods) {
    HttpRouteTable table;
    const auto named = [](const char* name) { return [name](const HttpRequest&, HttpReply& reply) { reply.body = name; }; };
    table.add("GET", "/a", named("get a"));
    table.add("POST", "/a", named("post a"));
    table.add("*", "/any/*", named("any"));
    struct Case {
        const char* method;
        const char* path;
        int status;
        std::string body, allow;
    };
    for (const Case& c : std::vector<Case>{
             {"GET", "/a", 200, "get a", ""},
             {"HEAD", "/a", 200, "get a", ""},
             {"PUT", "/a", 405, "", "GET, HEAD, POST"},
             {"PUT", "/b", 404, "", ""},
             {"DELETE", "/any/x", 200, "any", ""},
         }) {
        HttpRequest request;
        request.method = c.method;
        request.target = c.path;
        HttpReply reply;
        table.answer(request, reply);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(reply.body, c.body) << c.method << " " << c.path;
        std::string allow;
        for (const HttpField& field : reply.fields)
            if (field.name == "Allow") allow = field.value;
        EXPECT_EQ(allow, c.allow) << c.method << " " << c.path;
    }
}

TEST_F(GuardedHttpServerTest, AHeadRequestGetsItsGetReplyWithoutTheBody) {
    RawHttpClient client(port);
    client.send("HEAD /big HTTP/1.1\r\nHost: x\r\n\r\nPOST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nok");
    const std::string got = client.receive([](const std::string& text) { return text.find("[2:ok]") != std::string::npos; });
    EXPECT_EQ(got.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << got;
    EXPECT_NE(got.find("Content-Length: 4194304\r\n"), std::string::npos) << got.substr(0, 200);
    // The next reply follows the head at once: no body was sent.
    EXPECT_LT(got.size(), 1000u);
    // An unknown path is 404, a known one of another method 405 with the methods it has.
    RawHttpClient other(port);
    other.send("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\nGET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string refused = other.receive([](const std::string& text) { return RawHttpClient::count(text, "HTTP/1.1 ") == 2; });
    EXPECT_EQ(refused.rfind("HTTP/1.1 404 ", 0), 0u) << refused;
    EXPECT_NE(refused.find("HTTP/1.1 405 Method Not Allowed\r\nAllow: POST\r\n"), std::string::npos) << refused;
}

TEST_F(GuardedHttpServerTest, AnswersAClientThatShutItsSideAfterTheRequest) {
    const std::string echo = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nok";
    struct Case {
        const char* what;
        std::string bytes;
        size_t replies;
        size_t bytesAtLeast;  // of all replies
    };
    for (const Case& c : std::vector<Case>{
             {"a reply of several writes", "GET /big HTTP/1.1\r\nHost: x\r\n\r\n", 1, 4u << 20},
             {"two requests in one write", echo + echo, 2, 0},
             {"the last request of the connection", "POST /echo HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok", 1, 0},
         }) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            RawHttpClient client(port);
            client.send(c.bytes);
            client.shutdownWrite();
            const std::string got = client.receiveAll();
            EXPECT_TRUE(client.closed()) << c.what;
            EXPECT_EQ(RawHttpClient::count(got, "HTTP/1.1 200 "), c.replies) << c.what;
            EXPECT_GE(got.size(), c.bytesAtLeast) << c.what;
            if (c.bytesAtLeast == 0) {
                EXPECT_EQ(RawHttpClient::count(got, "[2:ok]"), c.replies) << c.what << ": " << got;
            }
        }
    }
    // A request cut short by the end of its client's stream is never answered.
    RawHttpClient cut(port);
    cut.send(echo.substr(0, echo.size() - 1));
    cut.shutdownWrite();
    EXPECT_EQ(cut.receiveAll(), "");
}

TEST_F(GuardedHttpServerTest, AClientSendingAnOverSizeBodyReadsItsRefusal) {
    // httplib's client sends the whole body before it reads: a server that closed at once would reset
    // the connection under it.
    httplib::Client client("127.0.0.1", port);
    auto reply = client.Post("/echo", std::string(2 << 20, 'b'), "application/octet-stream");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 413);
}

TEST(GuardedHttpServerLaneTest, CostlyRequestsWaitForThreadsOfTheirOwn) {
    GuardedHttpServer http{test::loopbackGuard([](HttpGuardOptions& g) { g.workers = 1, g.costlyWorkers = 1; })};
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int started = 0;
    http.route("GET", "/costly", [&](const HttpRequest&, HttpReply& res) {
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        res.setContent("costly", "text/plain");
    });
    http.route("GET", "/cheap", [](const HttpRequest&, HttpReply& res) { res.setContent("cheap", "text/plain"); });
    http.setCostlyRequests([](const HttpRequest& req) { return req.target == "/costly"; });
    const int port = http.listen("127.0.0.1", 0);

    // Three costly requests: one holds the costly thread, two wait for it.
    std::vector<std::unique_ptr<RawHttpClient>> costly;
    for (int i = 0; i < 3; ++i) {
        costly.push_back(std::make_unique<RawHttpClient>(port));
        costly.back()->send("GET /costly HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return started == 1; }));
    }
    // The one worker answers the others meanwhile.
    RawHttpClient cheap(port);
    cheap.send("GET /cheap HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto has = [](const char* what) { return [what](const std::string& text) { return text.find(what) != std::string::npos; }; };
    EXPECT_NE(cheap.receive(has("cheap"), std::chrono::seconds(60)).find("cheap"), std::string::npos);
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    for (auto& client : costly) EXPECT_NE(client->receive(has("costly"), std::chrono::seconds(60)).find("costly"), std::string::npos);
}

// A server with the default bounds of a request (8 MiB of body, 64 KiB of head), whose connections
// may hold 24 MiB at once.
class GuardedHttpServerMemoryTest : public ::testing::Test {
protected:
    static constexpr size_t kMaxHeld = 24 << 20;

    void SetUp() override {
        http.route("POST", "/size", [](const HttpRequest& req, HttpReply& res) { res.setContent(std::to_string(req.body.size()), "text/plain"); });
        port = http.listen("127.0.0.1", 0);
    }
    // The most the server held while `crowd` ran.
    size_t peakWhile(RawHttpCrowd& crowd) {
        size_t peak = 0;
        crowd.run(std::chrono::seconds(60), [&] { peak = std::max(peak, http.heldBytes()); });
        return peak;
    }

    // Slow machines: the tests here bound memory, not time.
    GuardedHttpServer http{test::loopbackGuard([](HttpGuardOptions& g) { g.connectionsPerAddress = 200, g.maxHeldBytes = kMaxHeld; })};
    int port = 0;
};

TEST_F(GuardedHttpServerMemoryTest, UnfinishedBodiesOfManyConnectionsHoldBoundedMemory) {
    // 150 connections each send 7 MiB of a body of 7 MiB and a byte.
    const size_t body = 7 << 20;
    const std::string head = "POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body + 1) + "\r\n\r\n";
    const std::string block(1 << 20, 'b');
    RawHttpCrowd crowd;
    for (int i = 0; i < 150; ++i) crowd.add(port, {{head}, {block, 7}});
    const size_t peak = peakWhile(crowd);
    // Give or take the growth of one body; and the connections did fill what the server may hold.
    EXPECT_LE(peak, kMaxHeld + (8u << 20));
    EXPECT_GE(peak, kMaxHeld / 2);
    // Those past it are told to try again: a 503 they read, not a reset.
    size_t refused = 0;
    for (const auto& m : crowd.members()) {
        EXPECT_FALSE(m.reset);
        EXPECT_TRUE(m.received.empty() || m.received.rfind("HTTP/1.1 503 ", 0) == 0) << m.received;
        refused += !m.received.empty();
    }
    EXPECT_GT(refused, 0u);
}

TEST_F(GuardedHttpServerMemoryTest, PaddedChunksAreRefusedWithBoundedMemory) {
    const std::string head = "POST /size HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string extended = "1;x=" + std::string(4000, 'a') + "\r\nz\r\n";
    const std::string trailer = "X-Pad: " + std::string(4000, 'a') + "\r\n";
    struct Case {
        const char* what;
        std::vector<RawHttpCrowd::Piece> pieces;
        std::string status;
    };
    for (const Case& c : std::vector<Case>{
             {"extensions", {{head}, {extended, 5000}}, "HTTP/1.1 413 "},
             {"trailers", {{head}, {"1\r\nz\r\n0\r\n"}, {trailer, 5000}}, "HTTP/1.1 431 "},
         }) {
        RawHttpCrowd crowd;
        crowd.add(port, c.pieces);
        const size_t peak = peakWhile(crowd);
        EXPECT_LE(peak, 1u << 20) << c.what;
        EXPECT_EQ(crowd.members()[0].received.substr(0, c.status.size()), c.status) << c.what;
    }

}

TEST(GuardedHttpServerDeadlineTest, TwoMebibytesInChunksOfAByteAreAnsweredWithinTheDeadline) {
    // 12 MiB on the wire in two million chunks, framed and answered: a framer whose work grew with
    // the chunks already read would not finish within the bound. (How fast it frames them is
    // measured beside Beast's parser in the framing benchmark.)
    GuardedHttpServer deadline{test::loopbackGuard()};
    deadline.route("POST", "/size", [](const HttpRequest& req, HttpReply& res) { res.setContent(std::to_string(req.body.size()), "text/plain"); });
    RawHttpCrowd crowd;
    const std::string closing = "POST /size HTTP/1.1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
    std::string tiny;
    for (int i = 0; i < 4096; ++i) tiny += "1\r\nz\r\n";
    crowd.add(deadline.listen("127.0.0.1", 0), {{closing}, {tiny, 512}, {"0\r\n\r\n"}});
    crowd.run(std::chrono::seconds(60), {}, true);
    const std::string& got = crowd.members()[0].received;
    EXPECT_EQ(got.substr(0, 13), "HTTP/1.1 200 ") << got;
    EXPECT_NE(got.find("\r\n\r\n2097152"), std::string::npos) << got;
}

TEST_F(GuardedHttpServerTest, StopsWithConnectionsOpenAndListensAgain) {
    RawHttpClient idle(port);
    RawHttpClient halfway(port);
    halfway.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhe");
    http.stop();
    EXPECT_FALSE(http.isRunning());
    EXPECT_EQ(halfway.receive([](const std::string&) { return false; }), "") << "closed without a reply";
    const int again = http.listen("127.0.0.1", port);
    EXPECT_EQ(again, port);
    RawHttpClient client(port);
    client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_NE(client.receive([](const std::string& text) { return text.find("[2:ok]") != std::string::npos; }).find("[2:ok]"),
              std::string::npos);
}

}  // namespace
}  // namespace gw::server
