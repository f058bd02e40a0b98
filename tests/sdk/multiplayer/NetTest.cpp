// The transport against a real HTTP server on loopback: the master lookup, the binary POST, and
// every way the master or the server can let it down.
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sdk/kernel/GWSettings.h"
#include "sdk/multiplayer/GWMPNet.h"
#include "sdk/multiplayer/GWMPNetMasterURLLoader.h"
#include "sdk/multiplayer/GWMPReplies.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// What the callbacks heard; the callbacks are plain functions, so this is file-wide.
struct Heard {
    std::vector<std::optional<std::string>> replies;  // nothing for a failure callback
    int failureAnswer = 0;                            // what a failure callback answers
    // Makes record() tear the transport down from inside the callback, while the transport is
    // still waiting for the callback's answer.
    bool destroyOnCallback = false;
};
// Survives from one test to the next, so SetUp resets it, and so do the loops that run several
// cases within one test.
Heard sHeard;

// Success and failure are told apart by the pointer, not the length: null bytes are stored as
// nullopt, while an empty reply with a valid pointer would be stored as "". A reply is answered
// with 0; a failure is answered with failureAnswer, where 1 asks the transport to send the request
// again.
int record(const uint8_t* bytes, size_t length) {
    if (bytes)
        sHeard.replies.emplace_back(std::string(reinterpret_cast<const char*>(bytes), length));
    else
        sHeard.replies.emplace_back(std::nullopt);
    // The reply is stored first, so a test can still count this callback after the transport is
    // gone.
    if (sHeard.destroyOnCallback) GWMPNet::destroy();
    return bytes ? 0 : sHeard.failureAnswer;
}
// A second callback, so that cancelling by callback has something to tell apart.
int recordOther(const uint8_t* bytes, size_t length) { return record(bytes, length); }

// Holds the server's answers until the test opens it.
struct Gate {
    // Guards opened, which the test sets and the waiting handlers read.
    std::mutex mutex;
    std::condition_variable cv;
    bool opened = false;
    // The gate stays open once opened: handlers that arrive later pass straight through, and
    // TearDown may open it again without effect.
    void open() {
        std::lock_guard lock(mutex);
        opened = true;
        cv.notify_all();
    }
    // The returned handler keeps a pointer to this gate, so the gate must outlive its registration
    // with the server. The body function is called after the wait, not when the handler is made.
    test::FakeHttpServer::Handler answer(int status, std::function<std::string()> body) {
        return [this, status, body](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The wait is bounded so that a test that stops before opening the gate cannot block
            // the server forever. After 20 seconds the answer goes out anyway. The predicate also
            // covers a gate opened before the wait began and spurious wake-ups.
            cv.wait_for(lock, std::chrono::seconds(20), [this] { return opened; });
            res.status = status;
            res.set_content(body(), "application/octet-stream");
        };
    }
};

// The length is given because the second byte is zero: built from the literal alone, the string
// would end after one byte. Zero bytes, 0xFF and a line end in one body show up any handling of it
// as text.
const std::string kRequest("\x03\x00\x01\xff\x00payload\r\n", 14);
// The first byte is zero, so a reply treated as C text anywhere on its way would come out empty
// and fail the comparisons.
const std::string kReply("\x00\x05\x0a\x00\xff\x00binary", 12);

class NetTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        sHeard = Heard{};
        GWSettings::setLocalConfigurationSource([] {
            GWLocalConfiguration c;
            c.bundleIdentifier = std::string("net.example.tafl");
            return c;
        });
        GWSettings::Initialize();
        // The handler captures the fixture, so TearDown has to remove it before the fixture goes
        // away.
        GWMPNet::setFailureHandler([this](unsigned reason) { reasons.push_back(reason); });
        GWMPNet::setApplicationIdSource([] { return std::string("4711"); });
        // The base address ends in a slash, so paths are appended without one. The default setup
        // is a working one: the master names /mp/serve, which answers with kReply. Tests override
        // just the step they want to fail.
        server.reply("/master", 200, server.baseUrl() + "mp/serve");
        server.reply("/mp/serve", 200, kReply, "application/octet-stream");
    }
    void TearDown() override {
        // The transport goes first, so that replies let loose by the next two steps find no one to
        // call. Opening the gate and releasing the server then free handlers that are still
        // waiting, which would otherwise hold up the server's shutdown.
        GWMPNet::destroy();
        gate.open();
        server.release();
        GWMPNet::setFailureHandler(nullptr);
        GWMPNet::setApplicationIdSource(nullptr);
        GWSettings::Shutdown();
        GWSettings::setLocalConfigurationSource(nullptr);
        PlatformTest::TearDown();
    }

    void create(const std::string& path = "master") { GWMPNet::createWithMasterURL(server.baseUrl() + path); }
    // Gives back the transport's own answer, which is false when no transport exists.
    bool send(const std::string& bytes, GWMPNet::Callback cb = record) {
        return GWMPNet::requestWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), cb);
    }
    bool waitFor(const std::function<bool()>& done) { return loop().runUntil(done, 10.0); }
    // Counts over the server's whole life, including earlier cases of the same test, so looping
    // tests compare with a count taken beforehand. Master lookups are GETs and stay out of it.
    size_t posts() const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.method == "POST";
        return n;
    }
    // Lets virtual time pass in small steps while waiting for loopback replies, for retries that
    // wait seconds between real exchanges.
    bool driveUntil(const std::function<bool()>& done) {
        // Virtual time moves just when 0.02 seconds of waiting brought nothing, and then by 0.25.
        // With a three-second request timeout a loopback reply thus gets about twelve rounds to
        // arrive before it would count as late. The bound of 400 rounds allows up to 100 virtual
        // seconds of retries.
        for (int i = 0; i < 400 && !done(); ++i) {
            if (!loop().runUntil(done, 0.02)) loop().advance(0.25);
        }
        return done();
    }

    // Declared before the server and therefore destroyed after it, so handlers that point to the
    // gate never outlive it.
    Gate gate;
    test::FakeHttpServer server;
    // Reasons in order of arrival. The tests below see 0 when the lookup gives up after three
    // attempts, 1 when a request gives up after three starts, and 2 when the master's reply names
    // no server.
    std::vector<unsigned> reasons;
};

TEST_F(NetTest, LooksUpTheServerOnceThenPostsTheExactBytes) {
    create();
    std::string buffer = kRequest;
    ASSERT_TRUE(send(buffer));
    buffer.assign(buffer.size(), 'x');  // the caller's buffer is free as soon as the call returns
    ASSERT_TRUE(waitFor([] { return sHeard.replies.size() == 1; }));
    ASSERT_EQ(sHeard.replies[0], kReply);

    auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, "/master");
    EXPECT_EQ(sent[0].header("x-application-bundle"), "net.example.tafl");
    EXPECT_EQ(sent[0].header("x-application-version"), "1.1");
    EXPECT_EQ(sent[0].header("x-application-gwid"), "4711");
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].path, "/mp/serve");
    EXPECT_EQ(sent[1].header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(sent[1].header("Content-Transfer-Encoding"), "binary");
    // While the setting has no value the header is left out altogether, not sent empty.
    EXPECT_EQ(sent[1].headers.count("x-lockout-override"), 0u);
    EXPECT_EQ(sent[1].body, kRequest);
    EXPECT_EQ(GWMPNet::instance()->activeCount(), 0u);

    // The address is kept: the next request goes straight to the server, with the lock-out header
    // once the setting has a value.
    GWSettings::Instance()->setDefault("multiplayer-backdoor", "let-me-in");
    ASSERT_TRUE(send("second"));
    ASSERT_TRUE(waitFor([] { return sHeard.replies.size() == 2; }));
    sent = server.requests();
    // One lookup and two posts: a fourth entry would mean the address had been looked up again.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].path, "/mp/serve");
    EXPECT_EQ(sent[2].body, "second");
    EXPECT_EQ(sent[2].header("x-lockout-override"), "let-me-in");
    EXPECT_TRUE(reasons.empty());
}

// A reply names a server when it contains "http" in any case; the whole body is then the address.
// One with a space or a control character (a line end, say) names none: no connection would take it.
TEST_F(NetTest, MasterRepliesThatNameNoServerEndTheLookup) {
    // Well formed apart from its length, which exceeds the limit by the 17 characters of the
    // prefix, so the size alone can be the reason for refusing it.
    const std::string big = "http://127.0.0.1/" + std::string(GWMPNet::kMaxMasterReplySize, 'a');
    enum class Outcome { Served, NoServer, NeverSent };
    struct Case {
        std::string body;
        Outcome outcome;
    };
    // The two ftp addresses differ in what matters to the lookup: the one ending in /mp/serve has
    // no "http" in it and is refused with reason 2, while the one ending in /http passes the
    // lookup and fails later, with reason 1.
    const Case cases[] = {
        {"HTTP://127.0.0.1:" + std::to_string(server.port()) + "/mp/serve", Outcome::Served},
        {"ok", Outcome::NoServer},
        {"", Outcome::NoServer},
        {"not a server, but it says http", Outcome::NoServer},
        {server.baseUrl() + "mp/serve\n", Outcome::NoServer},
        {"ftp://127.0.0.1/mp/serve", Outcome::NoServer},
        {std::string("\xff\xfehttp\0", 5), Outcome::NoServer},
        {big, Outcome::NoServer},
        // Named, as far as the master goes; no connection can be made to it, and the request that
        // waited for it gives up after its three starts.
        {"ftp://127.0.0.1/http", Outcome::NeverSent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        sHeard = Heard{};
        reasons.clear();
        server.reply("/master", 200, c.body);
        create();
        size_t before = posts();
        ASSERT_TRUE(send(kRequest));
        switch (c.outcome) {
            case Outcome::Served:
                ASSERT_TRUE(waitFor([] { return sHeard.replies.size() == 1; }));
                EXPECT_EQ(sHeard.replies[0], kReply);
                EXPECT_EQ(posts(), before + 1);
                // The address is kept exactly as the master wrote it, capitals included.
                EXPECT_EQ(GWMPNet::instance()->serverUrl(), c.body);
                EXPECT_TRUE(reasons.empty());
                break;
            case Outcome::NoServer:
                ASSERT_TRUE(waitFor([&] { return !reasons.empty(); }));
                EXPECT_EQ(reasons, std::vector<unsigned>{2});
                // The request keeps waiting; nothing was posted and nobody was called back.
                EXPECT_EQ(GWMPNet::instance()->pendingCount(), 1u);
                EXPECT_TRUE(GWMPNet::instance()->serverUrl().empty());
                EXPECT_TRUE(sHeard.replies.empty());
                EXPECT_EQ(posts(), before);
                break;
            case Outcome::NeverSent:
                // The starts are separated by waits in virtual time, which waiting on the loop
                // alone would not bring about.
                ASSERT_TRUE(driveUntil([&] { return !reasons.empty(); }));
                EXPECT_EQ(reasons, std::vector<unsigned>{1});
                EXPECT_EQ(GWMPNet::instance()->serverUrl(), c.body);
                EXPECT_TRUE(sHeard.replies.empty());
                EXPECT_EQ(posts(), before);
                break;
        }
        // A found address and a waiting request both stay with the transport, so each case needs a
        // new one; otherwise its lookup might not happen, or would send the previous case's
        // request too.
        GWMPNet::destroy();
    }
}

TEST_F(NetTest, AWaitingRequestIsSentByTheNextLookup) {
    server.reply("/master", 200, "maintenance");
    create();
    ASSERT_TRUE(send("first"));
    ASSERT_TRUE(waitFor([&] { return !reasons.empty(); }));
    // The failed lookup is not repeated by itself here; sending "second" starts the new one, and
    // "first" goes out along with it.
    server.reply("/master", 200, server.baseUrl() + "mp/serve");
    ASSERT_TRUE(send("second"));
    ASSERT_TRUE(waitFor([] { return sHeard.replies.size() == 2; }));
    auto sent = server.requests();
    // Two lookups and two posts.
    ASSERT_EQ(sent.size(), 4u);
    // Both go out at once; the server may take them in either order.
    EXPECT_EQ((std::multiset<std::string>{sent[2].body, sent[3].body}), (std::multiset<std::string>{"first", "second"}));
}

TEST_F(NetTest, MasterErrorsAreRetriedEveryThreeSecondsThenGivenUp) {
    for (int status : {500, 404}) {
        SCOPED_TRACE(status);
        reasons.clear();
        // The body holds a usable address on purpose: the status alone must make the lookup fail.
        server.reply("/master", status, server.baseUrl() + "mp/serve");
        size_t before = server.requestCount();
        double start = loop().now();
        create();
        ASSERT_TRUE(send(kRequest));
        ASSERT_TRUE(driveUntil([&] { return !reasons.empty(); }));
        EXPECT_EQ(reasons, std::vector<unsigned>{0});
        EXPECT_EQ(server.requestCount(), before + 3);
        // Three delays, not two: giving up comes one delay after the third attempt, at nine
        // seconds rather than six.
        EXPECT_GE(loop().now() - start, 3 * GWMPNet::kRetryDelay);
        EXPECT_EQ(posts(), 0u);
        EXPECT_TRUE(sHeard.replies.empty());
    }
}

TEST_F(NetTest, AMasterURLThatCannotBeOpenedGivesUpAfterThreeAttempts) {
    GWMPNet::createWithMasterURL("ftp://127.0.0.1/master");
    ASSERT_TRUE(send(kRequest));
    // Attempts at 0, 3 and 6 seconds; the fourth start, at 9, gives up.
    loop().advance(3 * GWMPNet::kRetryDelay - 0.1);
    EXPECT_TRUE(reasons.empty());
    loop().advance(0.2);
    EXPECT_EQ(reasons, std::vector<unsigned>{0});
    // Thirty more seconds would show a lookup that went on retrying or reported its end twice.
    loop().advance(10 * GWMPNet::kRetryDelay);
    EXPECT_EQ(reasons.size(), 1u);
}

TEST_F(NetTest, ServerFailuresCallBackWithNoBytes) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"error status", 500, kReply},
        {"redirect", 302, kReply},
        {"reply one byte over the limit", 200, std::string(kGWMPMaxReplySize + 1, '\x01')},
    };
    // One transport serves all the cases, so a failed request must leave it able to send the next.
    create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sHeard = Heard{};
        server.reply("/mp/serve", c.status, c.body, "application/octet-stream");
        ASSERT_TRUE(send(kRequest));
        ASSERT_TRUE(waitFor([] { return sHeard.replies.size() == 1; }));
        EXPECT_EQ(sHeard.replies[0], std::nullopt);
        // Waiting until the request has left the transport gives a second callback for the same
        // failure the chance to show before the count is checked again.
        ASSERT_TRUE(waitFor([] { return GWMPNet::instance()->activeCount() == 0; }));
        EXPECT_EQ(sHeard.replies.size(), 1u);
    }
    // A reply of exactly the limit is still a reply.
    sHeard = Heard{};
    server.reply("/mp/serve", 200, std::string(kGWMPMaxReplySize, '\x02'), "application/octet-stream");
    ASSERT_TRUE(send(kRequest));
    ASSERT_TRUE(waitFor([] { return sHeard.replies.size() == 1; }));
    ASSERT_TRUE(sHeard.replies[0].has_value());
    EXPECT_EQ(sHeard.replies[0]->size(), kGWMPMaxReplySize);
    // A failure that the callback answers with 0 is settled there and does not reach the failure
    // handler.
    EXPECT_TRUE(reasons.empty());
}

TEST_F(NetTest, AServerThatDoesNotAnswerTimesOutAfterThreeSeconds) {
    server.hold("/mp/serve");
    create();
    ASSERT_TRUE(send(kRequest));
    // The request has to be at the server before virtual time moves; otherwise the lookup would
    // still be under way when the clock passes the timeout.
    ASSERT_TRUE(waitFor([&] { return posts() == 1; }));
    loop().advance(GWMPNet::kRequestTimeout - 0.1);
    loop().runUntilIdle();
    EXPECT_TRUE(sHeard.replies.empty());
    loop().advance(0.2);
    ASSERT_TRUE(waitFor([] { return sHeard.replies.size() == 1; }));
    EXPECT_EQ(sHeard.replies[0], std::nullopt);
    EXPECT_EQ(GWMPNet::instance()->activeCount(), 0u);
}

TEST_F(NetTest, AFailureAnsweredWithOneIsSentAgainUpToThreeTimes) {
    server.reply("/mp/serve", 503, "busy");
    sHeard.failureAnswer = 1;
    create();
    ASSERT_TRUE(send(kRequest));
    ASSERT_TRUE(waitFor([&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons, std::vector<unsigned>{1});
    EXPECT_EQ(posts(), 3u);
    // The callback hears of all three failures. Its answer to the last one leads to reason 1
    // instead of a fourth post.
    EXPECT_EQ(sHeard.replies, (std::vector<std::optional<std::string>>(3, std::nullopt)));
    EXPECT_EQ(GWMPNet::instance()->activeCount(), 0u);
    for (const auto& r : server.requests()) {
        if (r.method == "POST") {
            EXPECT_EQ(r.body, kRequest);
        }
    }
}

TEST_F(NetTest, RequestsMadeDuringTheLookupShareIt) {
    server.on("/master", gate.answer(200, [this] { return server.baseUrl() + "mp/serve"; }));
    create();
    ASSERT_TRUE(send("one"));
    // With the lookup held at the gate, the next two requests are certain to be made while it is
    // under way.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
    ASSERT_TRUE(send("two", recordOther));
    ASSERT_TRUE(send("three"));
    // Cancelling matches on the callback function, so "two" is dropped before it is ever posted,
    // and "one" and "three" stay in the queue.
    GWMPNet::cancelRequestsForCallback(recordOther);
    EXPECT_EQ(GWMPNet::instance()->pendingCount(), 2u);
    gate.open();
    ASSERT_TRUE(waitFor([] { return sHeard.replies.size() == 2; }));
    auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].path, "/master");
    EXPECT_EQ((std::multiset<std::string>{sent[1].body, sent[2].body}), (std::multiset<std::string>{"one", "three"}));
}

TEST_F(NetTest, ACancelledRequestReportsOnlyItsFailure) {
    struct Case {
        int status;
        size_t callbacks;
    };
    // Cancelling a request already at the server silences its reply, but a failure still calls
    // back once, with no bytes.
    for (const Case c : {Case{200, 0}, Case{500, 1}}) {
        SCOPED_TRACE(c.status);
        sHeard = Heard{};
        // A gate cannot be closed again, so each round needs its own.
        Gate caseGate;
        server.on("/mp/serve", caseGate.answer(c.status, [] { return kReply; }));
        create();
        ASSERT_TRUE(send(kRequest, recordOther));
        ASSERT_TRUE(waitFor([&] { return posts() > 0 && GWMPNet::instance()->activeCount() == 1; }));
        GWMPNet::cancelRequestsForCallback(recordOther);
        caseGate.open();
        // The count of active requests is what to wait for, since a cancelled success makes no
        // callback.
        ASSERT_TRUE(waitFor([] { return GWMPNet::instance()->activeCount() == 0; }));
        EXPECT_EQ(sHeard.replies.size(), c.callbacks);
        if (c.callbacks) {
            EXPECT_EQ(sHeard.replies[0], std::nullopt);
        }
        GWMPNet::destroy();
        server.reply("/mp/serve", 200, kReply);  // nothing may wait on caseGate past this scope
    }
}

TEST_F(NetTest, NothingIsCalledBackAfterDestroy) {
    server.on("/mp/serve", gate.answer(200, [] { return kReply; }));
    create();
    ASSERT_TRUE(send("a"));
    ASSERT_TRUE(send("b"));
    // Both requests are at the server when the transport goes, so two real replies are on their
    // way to something that no longer exists.
    ASSERT_TRUE(waitFor([&] { return posts() == 2; }));
    GWMPNet::destroy();
    EXPECT_EQ(GWMPNet::instance(), nullptr);
    EXPECT_FALSE(send("c"));
    gate.open();
    // Give the held replies time to arrive; none may reach a callback.
    loop().runUntil([] { return false; }, 0.2);
    // Ten virtual seconds outlast both the request timeout and the retry delay, so a leftover
    // timer would fire here.
    loop().advance(10.0);
    EXPECT_TRUE(sHeard.replies.empty());
    EXPECT_TRUE(reasons.empty());
}

TEST_F(NetTest, ACallbackMayDestroyTheTransport) {
    server.reply("/mp/serve", 500, "down");
    sHeard.destroyOnCallback = true;
    sHeard.failureAnswer = 1;  // would ask for a resend, were the transport still there
    create();
    ASSERT_TRUE(send("a"));
    ASSERT_TRUE(send("b"));
    ASSERT_TRUE(waitFor([] { return !sHeard.replies.empty(); }));
    loop().runUntil([] { return false; }, 0.2);
    loop().advance(10.0);
    // The second request fails as well, but the transport was destroyed in the first one's
    // callback, so it must stay silent.
    EXPECT_EQ(sHeard.replies.size(), 1u);
    EXPECT_EQ(GWMPNet::instance(), nullptr);
}

}  // namespace
}  // namespace gw
