// The URL connection against a real HTTP server on loopback, driven by the run loop.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/http/HTTPCookieStorage.h"
#include "platform/http/URLConnection.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Records what the connection reports; may cancel at a chosen moment or answer a challenge.
struct Recorder : Object, URLConnectionDelegate {
    // The callbacks in the order they came, with a run of data pieces recorded as one entry.
    std::vector<std::string> events;
    int status = 0;
    HttpHeaders headers;
    std::string body;
    std::optional<URLError> error;
    // When set, the connection is cancelled from inside its response callback, before any of the
    // body has been reported.
    bool cancelOnResponse = false;
    std::optional<URLCredential> credential;
    int challenges = 0;
    bool done = false;

    // Offers the credential only while no attempt has failed. After a refusal it answers with
    // nothing, so a wrong credential cannot make the challenges go round for ever.
    std::optional<URLCredential> connectionDidReceiveAuthenticationChallenge(URLConnection&, int failures) override {
        ++challenges;
        events.push_back("challenge");
        return failures == 0 ? credential : std::nullopt;
    }
    void connectionDidReceiveResponse(URLConnection& c, const Ref<HTTPURLResponse>& r) override {
        events.push_back("response");
        status = r->statusCode();
        headers = r->allHeaderFields();
        if (cancelOnResponse) {
            c.cancel();
            // A cancelled connection reports neither an end nor a failure, so done has to be set
            // here or the waiting loop would run to its time limit.
            done = true;
        }
    }
    void connectionDidReceiveData(URLConnection&, const uint8_t* b, size_t n) override {
        // How many pieces a body arrives in depends on the transfer. Folding neighbours into one
        // entry lets the tests compare the whole list exactly.
        if (events.empty() || events.back() != "data") events.push_back("data");
        body.append(reinterpret_cast<const char*>(b), n);
    }
    void connectionDidFinishLoading(URLConnection&) override {
        events.push_back("finished");
        done = true;
    }
    void connectionDidFail(URLConnection&, const URLError& e) override {
        events.push_back("failed");
        error = e;
        done = true;
    }
};

// Each test gets a new fixture object and so a server of its own, but the cookie storage is shared
// by the process. It is emptied before each test, or a cookie stored by one test would go out with
// the requests of the next.
class URLConnectionTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        HTTPCookieStorage::shared().removeAll();
    }
    // Runs one request to its end and returns what was recorded. The local c keeps the connection
    // for as long as the loop is turning, and the recorder outlives it. The checks are EXPECTs, so
    // a request that never ends still returns a recorder, with done false and whatever was
    // recorded until then.
    Ref<Recorder> run(URLRequest request) {
        auto rec = make<Recorder>();
        auto c = URLConnection::create(request, rec.get(), rec.get());
        EXPECT_TRUE(c);
        EXPECT_TRUE(loop().runUntil([&] { return rec->done; }, test::kRealTimeBound));
        return rec;
    }
    test::FakeHttpServer server;
};

TEST_F(URLConnectionTest, SendsMethodHeadersAndBodyAndReportsTheReplyInOrder) {
    // The handler puts what it received into its reply: the method in a header, the test header
    // and the body in the content. A header of yes and a body of abc thus come back as yes:abc.
    // Status 201 differs from the usual 200, so it must have come from the reply.
    server.on("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 201;
        res.set_header("X-Method", req.method);
        res.set_content(req.get_header_value("X-Test") + ":" + req.body, "text/plain");
    });
    URLRequest request;
    request.url = server.baseUrl() + "echo";
    request.method = "POST";
    request.headers.set("X-Test", "yes");
    request.body = {'a', 'b', 'c'};
    auto rec = run(request);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"response", "data", "finished"}));
    EXPECT_EQ(rec->status, 201);
    EXPECT_EQ(rec->headers.value("x-method"), "POST");
    EXPECT_EQ(rec->body, "yes:abc");
}

TEST_F(URLConnectionTest, EmptyBodiesOfContentMethodsAreSentWithTheirLength) {
    server.on("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + " " + req.get_header_value("Content-Length"), "text/plain");
    });
    // The server answers with the method, a space and the Content-Length it saw, and httplib gives
    // an empty string for an absent header. PUT and POST therefore give "PUT 0" and "POST 0",
    // while DELETE gives "DELETE " because it carries no length.
    for (const char* method : {"PUT", "POST", "DELETE"}) {
        URLRequest request;
        request.url = server.baseUrl() + "echo";
        request.method = method;
        auto rec = run(request);
        EXPECT_EQ(rec->status, 200) << method;
        EXPECT_EQ(rec->body, std::string(method) + (std::string(method) == "DELETE" ? " " : " 0")) << method;
    }
}

TEST_F(URLConnectionTest, ErrorStatusAndRedirectAreRepliesNotFailures) {
    server.reply("/missing", 404, "nope");
    // A followed redirect would ask for /elsewhere as well and raise the count below to three.
    server.reply("/moved", 302, "", "text/plain", {{"Location", "/elsewhere"}});
    for (auto [path, status] : {std::pair{"missing", 404}, std::pair{"moved", 302}}) {
        URLRequest request;
        request.url = server.baseUrl() + path;
        auto rec = run(request);
        EXPECT_EQ(rec->status, status) << path;
        EXPECT_EQ(rec->events.back(), "finished") << path;
    }
    EXPECT_EQ(server.requestCount(), 2u);  // the redirect was not followed
}

TEST_F(URLConnectionTest, RefusedConnectionFails) {
    // The port is read while the server is alive and used after the inner scope has destroyed it,
    // so it is a port that was just in use and has no listener left.
    int port;
    {
        test::FakeHttpServer closed;
        port = closed.port();
    }
    URLRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/";
    auto rec = run(request);
    ASSERT_TRUE(rec->error);
    EXPECT_EQ(rec->error->code, URLError::CannotConnect);
}

// A machine without a network that reaches the host says so, apart from a host that refuses. A child
// process moves into a network namespace of its own, whose loopback is down, and asks there.
TEST_F(URLConnectionTest, NoNetworkIsNotConnectedToInternet) {
    // The namespace change stays in the child, so the test process keeps its own loopback for the
    // tests that follow. The child reports by exit status alone: 77 for no permission, 0 for the
    // expected error, 1 for any other outcome. It leaves through _exit, which skips the exit
    // handlers and stream buffers copied from the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0) _exit(77);  // not allowed to: nothing to check here
        URLRequest request;
        request.url = "http://127.0.0.1:9/";
        request.timeoutInterval = 5;
        URLError error;
        // The synchronous form takes no delegate, so the child needs nothing from the fixture.
        const bool failed = !URLConnection::sendSynchronousRequest(request, nullptr, &error);
        _exit(failed && error.code == URLError::NotConnectedToInternet ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this has to hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no permission for a network namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(URLConnectionTest, PlatformRefusesUrlsThatAreNotHttp) {
    auto rec = make<Recorder>();
    // The refusal is a null result from create. One recorder can serve all three URLs because none
    // of them gets a connection.
    for (const char* url : {"ftp://127.0.0.1/", "not a url", "http:///nohost"}) {
        URLRequest request;
        request.url = url;
        EXPECT_FALSE(URLConnection::create(request, rec.get(), rec.get())) << url;
    }
}

TEST_F(URLConnectionTest, CancelInsideACallbackStopsEveryLaterCallback) {
    // The body is large enough that data would surely follow the response if the cancel did not
    // hold.
    server.reply("/big", 200, std::string(100000, 'x'));
    auto rec = make<Recorder>();
    rec->cancelOnResponse = true;
    URLRequest request;
    request.url = server.baseUrl() + "big";
    // c stays in scope to the end of the test, so the retain count of 1 checked below comes from
    // the cancel and not from the connection being destroyed.
    auto c = URLConnection::create(request, rec.get(), rec.get());
    ASSERT_TRUE(loop().runUntil([&] { return rec->done; }));
    // done is already set inside the callback, so the loop is run dry here to give any late data
    // or finish event its chance to show up.
    loop().runUntilIdle();
    EXPECT_EQ(rec->events, (std::vector<std::string>{"response"}));
    EXPECT_EQ(rec->retainCount(), 1);  // the connection let go of its delegate
}

TEST_F(URLConnectionTest, TimesOutOnTheRunLoopClock) {
    server.hold("/slow");
    auto rec = make<Recorder>();
    URLRequest request;
    request.url = server.baseUrl() + "slow";
    request.timeoutInterval = 10;
    auto c = URLConnection::create(request, rec.get(), rec.get());
    // The request has to reach the server before the clock moves, so that what times out is a sent
    // request waiting for its reply.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 1; }));
    // With a limit of 10 seconds, 9.0 is still inside it and the further 1.5 makes 10.5, just past
    // it. The time is moved by hand, so the test does not wait for it.
    loop().advance(9.0);
    EXPECT_FALSE(rec->done);
    loop().advance(1.5);
    ASSERT_TRUE(rec->error);
    EXPECT_EQ(rec->error->code, URLError::TimedOut);
    server.release();
}

// A test that replaces the main loop leaves the old loop's transfers behind: they end quietly, their
// delegates are let go, and transfers on the new loop run as usual.
TEST_F(URLConnectionTest, TransfersOfAReplacedLoopAreDroppedAndNewOnesRun) {
    server.hold("/slow");
    server.reply("/fast", 200, "ok");
    auto stranded = make<Recorder>();
    URLRequest slow;
    slow.url = server.baseUrl() + "slow";
    auto old = URLConnection::create(slow, stranded.get(), stranded.get());
    // The slow transfer must be under way when the loop is replaced, with its request at the
    // server and no reply yet.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 1; }));

    // From here on the test turns only the new loop.
    RunLoop& fresh = RunLoop::resetMain(RunLoop::ClockKind::Virtual);
    auto rec = make<Recorder>();
    URLRequest fast;
    fast.url = server.baseUrl() + "fast";
    auto c = URLConnection::create(fast, rec.get(), rec.get());
    ASSERT_TRUE(fresh.runUntil([&] { return rec->done; }, test::kRealTimeBound));
    EXPECT_EQ(rec->body, "ok");
    // The test still holds the old connection, so it was the change of loop that ended the
    // transfer and not the loss of its last reference. The delegate hears neither a finish nor a
    // failure, and its count is back to the test's own reference.
    EXPECT_FALSE(old->isRunning());
    EXPECT_TRUE(stranded->events.empty());
    EXPECT_EQ(stranded->retainCount(), 1);
    server.release();
}

TEST_F(URLConnectionTest, BasicChallengeIsAnsweredWithTheDelegatesCredential) {
    // Lets in one exact Authorization value and answers everything else with a 401. The
    // WWW-Authenticate header names the Basic scheme, which is what makes the reply a challenge
    // that a credential can answer.
    server.on("/private", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") == "Basic dXNlckBleGFtcGxlLmNvbTpzZWNyZXQ=") {
            res.set_content("welcome", "text/plain");
        } else {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"test\"");
            res.set_content("denied", "text/plain");
        }
    });
    URLRequest request;
    request.url = server.baseUrl() + "private";
    {
        auto rec = make<Recorder>();
        rec->credential = URLCredential{"user@example.com", "secret"};
        auto c = URLConnection::create(request, rec.get(), rec.get());
        ASSERT_TRUE(loop().runUntil([&] { return rec->done; }));
        // The first 401 shows up only as the challenge. Its status and its "denied" body stay
        // hidden from the delegate, and the one response reported is that of the repeated request.
        EXPECT_EQ(rec->events, (std::vector<std::string>{"challenge", "response", "data", "finished"}));
        EXPECT_EQ(rec->body, "welcome");
    }
    {
        // Without a credential the 401 reply itself is delivered.
        auto rec = run(request);
        EXPECT_EQ(rec->challenges, 1);
        EXPECT_EQ(rec->status, 401);
        EXPECT_EQ(rec->body, "denied");
    }
}

TEST_F(URLConnectionTest, CookiesOfRepliesGoBackWithLaterRequests) {
    // Path=/ makes the cookie apply to the whole server, so it goes to /next as well as to /login.
    server.reply("/login", 200, "ok", "text/plain", {{"Set-Cookie", "gw_session=abc123; Path=/"}});
    server.reply("/next", 200, "ok");
    URLRequest request;
    request.url = server.baseUrl() + "login";
    run(request);
    request.url = server.baseUrl() + "next";
    run(request);
    // Only the name and value go back; the Path attribute stays with the client.
    EXPECT_EQ(server.requests().back().header("Cookie"), "gw_session=abc123");

    // The result is the number of cookies removed. The request still points at /next, so the same
    // request now goes out without a Cookie header.
    EXPECT_EQ(HTTPCookieStorage::shared().deleteCookiesNamed("gw_session"), 1u);
    run(request);
    EXPECT_EQ(server.requests().back().header("Cookie"), "");

    // A request that handles no cookies neither sends nor stores them.
    request.url = server.baseUrl() + "login";
    request.shouldHandleCookies = false;
    run(request);
    // The storage was emptied above and /login sets its cookie on every reply, so an empty storage
    // here means that this reply's cookie was not kept.
    EXPECT_TRUE(HTTPCookieStorage::shared().allCookies().empty());
}

TEST_F(URLConnectionTest, OversizedReplyHeaderFailsTheConnection) {
    // The value alone is as long as the limit, so the field name and the other header lines take
    // the header past it, whatever the limit is set to.
    server.reply("/headers", 200, "ok", "text/plain", {{"X-Big", std::string(URLConnection::kMaxHeaderBytes, 'h')}});
    URLRequest request;
    request.url = server.baseUrl() + "headers";
    auto rec = run(request);
    ASSERT_TRUE(rec->error);
    EXPECT_EQ(rec->error->code, URLError::BadServerResponse);
}

TEST_F(URLConnectionTest, SynchronousRequestReturnsBodyAndHeaderAndBoundsTheBody) {
    server.reply("/sync", 200, "hello", "text/plain; charset=ISO-8859-1");
    URLRequest request;
    request.url = server.baseUrl() + "sync";
    Ref<HTTPURLResponse> response;
    URLError error;
    auto body = URLConnection::sendSynchronousRequest(request, &response, &error);
    ASSERT_TRUE(body);
    EXPECT_EQ(std::string(body->begin(), body->end()), "hello");
    EXPECT_EQ(response->statusCode(), 200);
    // The charset comes from Content-Type, put in lower case: ISO-8859-1 was sent.
    EXPECT_EQ(response->textEncodingName(), "iso-8859-1");

    // The last argument bounds the body in bytes. "hello" has five and the bound is 3, so the call
    // fails as a whole instead of returning the first three.
    EXPECT_FALSE(URLConnection::sendSynchronousRequest(request, &response, &error, 3));
    EXPECT_EQ(error.code, URLError::ResponseTooLarge);
}

// A compressed body is decoded a piece at a time as the delegate takes it: a body that grows a
// thousand times reaches the delegate in pieces of at most 256 KiB, so a delegate that stops at its
// bound has held no more. A body in a coding that is not read, or cut short, fails the connection; the
// synchronous form decodes alike and refuses the body as it passes its bound.
TEST_F(URLConnectionTest, CodedBodiesAreDecodedAPieceAtATime) {
    // Compresses the whole text in one call. Window bits of 15 ask for the largest window, and
    // adding 16 makes zlib write a gzip wrapper instead of its own. deflateBound sizes the output
    // so that a single deflate with Z_FINISH has room to end the stream, and total_out then trims
    // the string to the bytes written.
    auto gzipped = [](const std::string& text) {
        z_stream z{};
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&z, text.size()), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    };
    // Serves bytes that are already coded under the given coding name. httplib calls the content
    // provider after the handler has returned, so both closures hold the bytes through a shared
    // pointer taken by value; a reference to the local would dangle by then.
    auto serve = [&](const std::string& path, std::string body, const std::string& coding) {
        auto bytes = std::make_shared<const std::string>(std::move(body));
        server.on(path, [bytes, coding](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", coding);
            res.set_content_provider(bytes->size(), "text/plain", [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                return sink.write(bytes->data() + offset, length);
            });
        });
    };
    const std::string text = "a reply of some length, said again and again. ";
    // Grows by 46 characters at a time until it reaches 200000, which gives 4348 copies or 200008
    // bytes.
    std::string honest;
    while (honest.size() < 200000) honest += text;
    serve("/honest", gzipped(honest), "gzip");
    serve("/bomb", gzipped(std::string(64u << 20, ' ')), "gzip");  // 64 MiB from about 64 KiB
    serve("/whole", gzipped(honest), "gzip");
    // Half of a gzip stream starts out valid but lacks its end and its checksum, so the fault
    // shows only when the input runs out.
    serve("/cut", gzipped(honest).substr(0, gzipped(honest).size() / 2), "gzip");
    // The body really is compressed twice, as its header says. It is refused all the same, as more
    // than one coding is not decoded.
    serve("/twice", gzipped(gzipped(honest)), "gzip, gzip");
    serve("/brotli", "not read", "br");

    URLRequest request;
    request.url = server.baseUrl() + "honest";
    EXPECT_EQ(run(request)->body, honest);

    // Notes the largest piece and gives up once more than 1 MiB has gathered. The piece is
    // measured and stored first, so the one that crosses the bound counts too.
    struct Bounded : Recorder {
        size_t largest = 0;
        void connectionDidReceiveData(URLConnection& c, const uint8_t* b, size_t n) override {
            largest = std::max(largest, n);
            Recorder::connectionDidReceiveData(c, b, n);
            if (body.size() > (1u << 20)) {
                c.cancel();
                done = true;
            }
        }
    };
    auto bounded = make<Bounded>();
    request.url = server.baseUrl() + "bomb";
    auto connection = URLConnection::create(request, bounded.get(), bounded.get());
    ASSERT_TRUE(loop().runUntil([&] { return bounded->done; }, test::kRealTimeBound));
    EXPECT_LE(bounded->largest, 256u * 1024);
    // Before the last piece the body held at most 1048576 bytes, or it would have been cancelled
    // already. One more piece of at most 262144 makes 1310720 at the most.
    EXPECT_LE(bounded->body.size(), (1u << 20) + 256 * 1024);

    for (const char* path : {"cut", "twice", "brotli"}) {
        request.url = server.baseUrl() + path;
        auto rec = run(request);
        // Only the error is checked, since a cut body may have delivered some good data before its
        // end was missed.
        ASSERT_TRUE(rec->error) << path;
        EXPECT_EQ(rec->error->code, URLError::BadServerResponse) << path;
    }

    URLError error;
    request.url = server.baseUrl() + "honest";
    auto body = URLConnection::sendSynchronousRequest(request, nullptr, &error);
    ASSERT_TRUE(body);
    EXPECT_EQ(std::string(body->begin(), body->end()), honest);
    request.url = server.baseUrl() + "bomb";
    // The coded body is far below 1 MiB and would pass, so the bound has to count decoded bytes.
    EXPECT_FALSE(URLConnection::sendSynchronousRequest(request, nullptr, &error, 1u << 20));
    EXPECT_EQ(error.code, URLError::ResponseTooLarge);
    request.url = server.baseUrl() + "cut";
    EXPECT_FALSE(URLConnection::sendSynchronousRequest(request, nullptr, &error));
    EXPECT_EQ(error.code, URLError::BadServerResponse);
    request.url = server.baseUrl() + "whole";
    // The same content as /honest, asked for right after two failures, which must not affect the
    // next request.
    EXPECT_TRUE(URLConnection::sendSynchronousRequest(request, nullptr, &error)) << error.message;
}

}  // namespace
}  // namespace gw
