// The presence broker's questions about the players who log in to it: only with the servers' key,
// a player only with a live access token of his own, and only to his own queue and to the queue of
// piped requests; the request log leaves the key out.

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <string>
#include <vector>

#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

// The broker's form posts reach a running server over real HTTP. A request with the right key is
// answered with status 200 and one word, "allow" or "deny", so a refusal shows in the body; only a
// wrong key changes the status, to 403. The first two tests put their questions through ask() and
// prepare players and tokens directly in the server's state. The log test starts a server of its
// own instead, because it needs its own key and a log it can read.
class PresenceBrokerRoutesTest : public GameweaveServerTest {
protected:
    // Asks `question` as the broker does (a form POST); answers the status and the body.
    std::pair<int, std::string> ask(const std::string& question, const httplib::Params& form, const std::string& key = kServiceKey) {
        // When no reply comes, the status is 0, which no case expects, so a lost connection fails
        // the comparison instead of dereferencing an empty result.
        httplib::Client broker("127.0.0.1", server->port());
        auto reply = broker.Post("/service/presence_broker/" + key + "/" + question, form);
        if (!reply) return {0, ""};
        return {reply->status, reply->body};
    }
};

TEST_F(PresenceBrokerRoutesTest, APlayerLogsInWithALiveTokenOfHisOwnAndOnlyWithTheKey) {
    server::ServerState& state = server->state();
    const int64_t ann = state.users.create("Ann").id, bob = state.users.create("Bob").id;
    const std::string annToken = state.tokens.issueAccessToken(kKey, ann, 0).token;
    // Both tokens are issued with the same arguments and only this one is revoked, so the two
    // cases differ in nothing but the revocation. The first must also stay live although a second
    // was issued after it.
    const std::string ended = state.tokens.issueAccessToken(kKey, ann, 0).token;
    state.tokens.revoke(ended);
    const std::string id = std::to_string(ann);
    struct Case {
        const char* name;
        std::string username, password, key;
        int status;
        // Null where the body is left unchecked, as for the wrong key, whose 403 already tells the
        // outcome.
        const char* answer;
    } cases[] = {
        {"his token", id, annToken, kServiceKey, 200, "allow"},
        {"another player's name", std::to_string(bob), annToken, kServiceKey, 200, "deny"},
        {"an ended token", id, ended, kServiceKey, 200, "deny"},
        {"no token", id, "", kServiceKey, 200, "deny"},
        {"the server's own account", "admin", annToken, kServiceKey, 200, "deny"},
        {"a wrong key", id, annToken, "guessed-service-key", 403, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [status, body] = ask("user", {{"username", c.username}, {"password", c.password}}, c.key);
        EXPECT_EQ(status, c.status);
        if (c.answer) {
            EXPECT_EQ(body, c.answer);
        }
    }
}

TEST_F(PresenceBrokerRoutesTest, APlayerUsesOnlyHisOwnQueueAndSendsPipedRequests) {
    const std::string id = std::to_string(server->state().users.create("Ann").id);
    // The other queue's name begins with the player's own: for id 7 they are "user.7" and
    // "user.71". A check that compared only the beginning would let him read it.
    const std::string own = "user." + id, other = "user." + id + "1";
    struct Case {
        const char* question;
        httplib::Params form;
        const char* answer;
    } cases[] = {
        {"vhost", {{"username", id}, {"vhost", "/"}}, "allow"},
        {"vhost", {{"username", id}, {"vhost", "other"}}, "deny"},
        {"vhost", {{"username", "99999"}, {"vhost", "/"}}, "deny"},
        {"resource", {{"username", id}, {"vhost", "/"}, {"resource", "queue"}, {"name", own}, {"permission", "configure"}}, "allow"},
        {"resource", {{"username", id}, {"vhost", "/"}, {"resource", "queue"}, {"name", own}, {"permission", "read"}}, "allow"},
        {"resource", {{"username", id}, {"vhost", "/"}, {"resource", "queue"}, {"name", other}, {"permission", "read"}}, "deny"},
        {"resource", {{"username", id}, {"vhost", "/"}, {"resource", "queue"}, {"name", "mcp"}, {"permission", "write"}}, "allow"},
        {"resource", {{"username", id}, {"vhost", "/"}, {"resource", "queue"}, {"name", "mcp"}, {"permission", "read"}}, "deny"},
        {"resource", {{"username", id}, {"vhost", "/"}, {"resource", "exchange"}, {"name", "amq.default"}, {"permission", "write"}}, "allow"},
        {"resource", {{"username", id}, {"vhost", "/"}, {"resource", "exchange"}, {"name", "amq.rabbitmq.event"}, {"permission", "read"}}, "deny"},
        {"topic", {{"username", id}, {"vhost", "/"}, {"resource", "topic"}, {"name", "amq.topic"}, {"permission", "read"}}, "deny"},
    };
    for (const Case& c : cases) {
        // The vhost questions carry no "name" field, so their trace shows the vhost instead.
        SCOPED_TRACE(std::string(c.question) + " " + (c.form.count("name") ? c.form.find("name")->second : c.form.find("vhost")->second));
        EXPECT_EQ(ask(c.question, c.form), std::make_pair(200, std::string(c.answer)));
    }
}

// The broker's questions carry the servers' key in their path: the request log writes every other
// part of the path, never the key, however the question is answered.
TEST(PresenceBrokerLogTest, TheRequestLogNeverWritesTheServersKey) {
    const std::string key = "the-servers-shared-key-0123456789";
    // The log callback runs on the server's threads and holds the mutex and the lines by
    // reference, so both are declared before the server and outlive it.
    std::mutex mutex;
    std::vector<std::string> lines;
    server::GameweaveServer::Options options = withLoopbackGuard<server::GameweaveServer::Options>();
    options.serviceKey = key;
    options.log = [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    };
    server::GameweaveServer gameweave(options);
    gameweave.start();
    httplib::Client broker("127.0.0.1", gameweave.port());
    // The second key contains the whole real one, so blanking only an exact match would still
    // leave the key in the log.
    for (const std::string& asked : {key, key + "x", std::string("guess")}) {
        auto reply = broker.Post("/service/presence_broker/" + asked + "/vhost", httplib::Params{{"username", "1"}, {"vhost", "/"}});
        ASSERT_TRUE(reply);
    }
    // Stopped before the lines are counted, so that the count is not taken while a request is
    // still being finished.
    gameweave.stop();
    std::lock_guard lock(mutex);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        // The placeholder replaces whatever stood in the key's place, wrong guesses too, while the
        // question after it stays readable.
        EXPECT_NE(line.find("service/presence_broker/<service key>/vhost"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace gw::test
