// The failures a test can make the server show, seen through the SDK's request loader: statuses,
// replies held or stalled until released, connections closed without an answer, garbage and cut
// replies, and rules that apply once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "tests/server/gameweave/ServerTestSupport.h"
#include "tests/sdk/kernel/HttpTestSupport.h"

namespace gw::test {
namespace {

using server::FailureRule;
using Kind = server::FailureRule::Kind;

class FailureControlsTest : public GameweaveServerTest {
protected:
    void SetUp() override {
        GameweaveServerTest::SetUp();
        bootstrap();
        server->state().feed.add(0, "chat_message", "<message>hi</message>");
    }
    Answer poll() { return send("users/@me/activities.xml", {URLRequestParameter::withValue("last_seen_chat_message_id", "0")}); }

    // Starts a poll without waiting; the recorder sees its end.
    Ref<OAuthAPIRequestLoader> startPoll(CallRecorder& recorder) {
        auto loader = client->createLoaderForMethod("users/@me/activities.xml", client->baseURL(),
                                                    {URLRequestParameter::withValue("last_seen_chat_message_id", "0")}, "GET",
                                                    recorder.success(), recorder.failure());
        loader->loadSynchronously(false);
        return loader;
    }
    static void forget(OAuthAPIRequestLoader& loader) {
        loader.getOnSuccess() = GWDelegate();
        loader.getOnFailure() = GWDelegate();
    }
};

TEST_F(FailureControlsTest, StatusesReachTheFailureDelegateWithTheirBody) {
    for (int status : {401, 404, 426, 430, 450, 500}) {
        server->failures().set("users/@me/activities.xml", FailureRule::withStatus(status, "body of " + std::to_string(status)));
        Answer answer = poll();
        EXPECT_FALSE(answer.succeeded) << status;
        EXPECT_EQ(answer.status, status);
        EXPECT_EQ(answer.body, "body of " + std::to_string(status));
    }
    // Other paths are untouched; a global rule reaches them, a rule of the path wins over it; clearing
    // the path's rule leaves the global one.
    EXPECT_EQ(send("bootstrap.xml", {URLRequestParameter::withValue("udid", "device-1")}, "POST").status, 200);
    server->failures().set("", FailureRule::withStatus(503));
    EXPECT_EQ(send("bootstrap.xml", {URLRequestParameter::withValue("udid", "device-1")}, "POST").status, 503);
    EXPECT_EQ(poll().status, 500);
    server->failures().clear("users/@me/activities.xml");
    EXPECT_EQ(poll().status, 503);
    server->failures().clearAll();
    EXPECT_EQ(poll().status, 200);

    // A rule for once, and the server's own answers to unknown paths and methods.
    server->failures().set("users/@me/activities.xml", FailureRule::withStatus(450).once());
    EXPECT_EQ(poll().status, 450);
    EXPECT_EQ(poll().status, 200);
    EXPECT_EQ(send("no/such/path.xml").status, 404);
    EXPECT_EQ(send("bootstrap.xml").status, 405);
}

TEST_F(FailureControlsTest, HeldAndTrickledRepliesWaitForRelease) {
    for (Kind kind : {Kind::Hold, Kind::Trickle}) {
        server->failures().set("users/@me/activities.xml", FailureRule::of(kind, 20).once());
        auto recorder = make<CallRecorder>();
        auto loader = startPoll(*recorder);
        ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; })) << (kind == Kind::Hold ? "held" : "trickled");
        loop().runUntilIdle();
        EXPECT_EQ(recorder->calls(), 0u) << "nothing ends while the reply is held";
        server->failures().release();
        ASSERT_TRUE(loop().runUntil([&] { return recorder->calls() > 0; }));
        ASSERT_EQ(recorder->successes.size(), 1u);
        std::string body(loader->data().begin(), loader->data().end());
        EXPECT_EQ(read(body)->count(), 1u) << "the whole reply arrives after the release";
        forget(*loader);
    }

    // Stopping the server ends a held reply: the client sees the connection fail.
    server->failures().set("users/@me/activities.xml", FailureRule::of(Kind::Hold));
    auto recorder = make<CallRecorder>();
    auto loader = startPoll(*recorder);
    ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; }));
    server->stop();
    ASSERT_TRUE(loop().runUntil([&] { return recorder->calls() > 0; }));
    EXPECT_EQ(recorder->failures.size(), 1u);
    forget(*loader);
}

TEST_F(FailureControlsTest, ClosedGarbledAndCutRepliesAreFailuresOrUnreadable) {
    server->failures().set("users/@me/activities.xml", FailureRule::of(Kind::Close).once());
    Answer closed = poll();
    EXPECT_FALSE(closed.succeeded);
    EXPECT_TRUE(closed.connectionFailed);
    EXPECT_EQ(closed.status, 0);
    EXPECT_EQ(server->requests().back().status, 0);

    server->failures().set("users/@me/activities.xml", FailureRule::of(Kind::Garbage).once());
    Answer garbage = poll();
    EXPECT_EQ(garbage.status, 200);
    EXPECT_EQ(read(garbage.body)->count(), 0u);

    Answer whole = poll();
    server->failures().set("users/@me/activities.xml", FailureRule::of(Kind::Truncate).once());
    Answer cut = poll();
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.body, whole.body.substr(0, whole.body.size() / 2));
    EXPECT_EQ(read(cut.body)->count(), 0u) << "the half reply ends inside the first message";
}

// An outage a test makes by stopping the server: while stopped, the port refuses connections as a
// closed one does, and no other socket can take it (an outgoing connection's port is one the kernel
// picks among those nobody bound), so the server listens there again when started.
TEST_F(FailureControlsTest, AStoppedServerKeepsItsPortUntilItListensAgain) {
    const int port = server->port();
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto connects = [&] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
        close(fd);
        return connected;
    };
    const auto binds = [&] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
        close(fd);
        return bound;
    };
    ASSERT_TRUE(connects());
    server->stop();
    EXPECT_FALSE(connects());
    EXPECT_FALSE(binds());
    server->start();
    EXPECT_EQ(server->port(), port);
    EXPECT_TRUE(connects());
    EXPECT_TRUE(poll().succeeded);
}

}  // namespace
}  // namespace gw::test
