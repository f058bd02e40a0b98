// The Gameweave server against a hostile client: every route that changes a resource named in its
// path, called with another player's token, is refused and leaves the resource as it was.
#include <gtest/gtest.h>

#include <functional>

#include <httplib.h>

#include "server/gameweave/ServerState.h"
#include "server/plaza/PlazaServer.h"
#include "tests/server/gameweave/ServerTestSupport.h"
#include "tests/support/RawHttpClient.h"

namespace gw::test {
namespace {

using Params = std::vector<Ref<URLRequestParameter>>;

Ref<URLRequestParameter> p(const char* name, const std::string& value) { return URLRequestParameter::withValue(name, value); }

class HostileClientTest : public GameweaveServerTest {};

TEST_F(HostileClientTest, AnotherPlayersResourcesCannotBeChanged) {
    // The attacker logs in; the victim and a friend of his are players of their own.
    ASSERT_TRUE(bootstrap("attacker-device").succeeded);
    const int64_t victim = server->state().users.create("Victim").id;
    const int64_t other = server->state().users.create("Friend").id;

    server::ServerState& state = server->state();
    server::LeaderboardRecord board;
    board.name = "board";
    int64_t boardId = state.scores.defineLeaderboard(board);
    int64_t scoreId = state.scores.post(victim, boardId, 10, std::nullopt, std::nullopt)->id;
    // The attachment is really there: another player's report of it as lost must not take it away.
    state.cloud.putObject(state.scores.attachBlob(scoreId), "the victim's replay");
    server::DiscussionRecord conversation;
    conversation.kind = server::DiscussionRecord::Kind::Conversation;
    conversation.userId = victim;
    conversation.otherUserId = other;
    conversation.subject = "private";
    int64_t conversationId = state.forums.startDiscussion(conversation, "between us");
    auto postCount = [&] {
        return server::ServerDatabase::integerAt(*state.database.queryRow("SELECT COUNT(*) FROM posts WHERE discussion_id = ?", {conversationId}), 0);
    };
    auto before = postCount();
    // A challenge from the friend to the victim, and an invitation of the same two.
    const int64_t challengeId = state.database.execute(
        "INSERT INTO challenges (definition_id, challenger_id, description, hidden_text, user_message, data, created_at) "
        "VALUES (1, ?, 'beat me', '', '', '', 0)",
        {other});
    const int64_t copyId = state.database.execute("INSERT INTO challenges_users (challenge_id, user_id) VALUES (?, ?)", {challengeId, victim});
    const int64_t inviteId = state.database.execute(
        "INSERT INTO invites (definition_id, sender_id, receiver_id, channel, created_at) VALUES (1, ?, ?, 'network', 0)", {other, victim});
    auto textOf = [&](const std::string& sql, int64_t id) {
        return server::ServerDatabase::textAt(*state.database.queryRow(sql, {id}), 0);
    };
    std::string score = std::to_string(scoreId), talk = std::to_string(conversationId);

    struct Case {
        const char* what;
        std::string method, path;
        Params params;
        std::function<bool()> unchanged;
    };
    for (const Case& c : std::vector<Case>{
             {"drop the attachment of his score", "POST", "high_scores/" + score + "/invalidate_blob.xml", {},
              [&] { return state.scores.score(scoreId)->blobKey.has_value(); }},
             {"take an upload grant for his score", "POST", "high_scores/" + score + "/blob_upload_parameters.xml", {},
              [&] { return state.scores.score(scoreId)->blobKey.has_value(); }},
             {"delete his conversation", "POST", "discussions/" + talk + "/delete.xml", {},
              [&] { return state.forums.discussion(conversationId).has_value(); }},
             {"write into his conversation", "POST", "discussions/" + talk + "/posts.xml", {p("post[body]", "hello")},
              [&] { return postCount() == before; }},
             {"set his location", "POST", "users/" + std::to_string(victim) + "/set_location.xml",
              {p("lat", "1"), p("lng", "2"), p("allowed", "1")}, [&] { return !state.locations.find(victim).has_value(); }},
             {"answer the challenge sent to him", "POST", "challenges_users/" + std::to_string(copyId) + "/update.xml",
              {p("challenges_user[result]", "lose"), p("challenges_user[result_text]", "gave up")},
              [&] { return textOf("SELECT result || result_text FROM challenges_users WHERE id = ?", copyId).empty(); }},
             {"reject the challenge sent to him", "POST", "challenges_users/" + std::to_string(copyId) + "/update.xml",
              {p("challenges_user[ignored]", "1")},
              [&] { return textOf("SELECT CAST(ignored AS TEXT) FROM challenges_users WHERE id = ?", copyId) == "0"; }},
             {"ignore his invitation", "PUT", "invites/" + std::to_string(inviteId) + "/ignore", {},
              [&] { return textOf("SELECT state FROM invites WHERE id = ?", inviteId) == "pending"; }},
         }) {
        Answer answer = send(c.path, c.params, c.method);
        EXPECT_TRUE(answer.status == 403 || answer.status == 404) << c.what << ": " << answer.status << " " << answer.body;
        EXPECT_TRUE(c.unchanged()) << c.what;
    }
}

// A Plaza user id is public; only a session key Plaza issued to that user proves who is asking.
TEST_F(HostileClientTest, APlazaUserIdNeedsItsPlazaSession) {
    constexpr uint64_t kVictimUid = 5000000001ULL, kAttackerUid = 5000000002ULL;
    server::PlazaServer::Options options = withLoopbackGuard<server::PlazaServer::Options>();
    options.apiKey = "plaza-key";
    server::PlazaServer plaza(options);
    server::ServerState& state = server->state();
    state.settings.set(server::ServerSettings::kPlazaUrl, plaza.baseUrl());
    state.settings.set(server::ServerSettings::kPlazaApiKey, options.apiKey);
    const int64_t victim = state.users.create("Victim").id;
    const std::string victimUid = std::to_string(kVictimUid), attackerUid = std::to_string(kAttackerUid);
    ASSERT_TRUE(state.credentials.add(victim, "plazaconnect", victimUid, ""));
    const std::string victimSession = plaza.openSession(kVictimUid), attackerSession = plaza.openSession(kAttackerUid);

    struct Case {
        const char* what;
        std::string sessionKey;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"no session key", "", false},
        {"a made-up session key", "0123456789abcdef01234567-" + victimUid, false},
        {"another Plaza user's session", attackerSession, false},
        {"the victim's own session", victimSession, true},
    };
    // Logging a device in as the Plaza user's player (signed by the game's consumer only).
    Ref<OAuthAPI> game = makeClient();
    for (const Case& c : cases) {
        Answer answer = send(*game, "session.xml",
                             {p("udid", "attacker-device"), p("credential_type", "plazaconnect"), p("credential[pzuid]", victimUid),
                              p("credential[session_key]", c.sessionKey)},
                             "POST");
        EXPECT_EQ(answer.status, c.accepted ? 200 : 422) << c.what << ": " << answer.body;
        EXPECT_EQ(state.credentials.takeDeviceLogin("attacker-device"), c.accepted ? std::optional<int64_t>(victim) : std::nullopt)
            << c.what;
    }
    // Letting the game post to Plaza for him: the Plaza page posts without a player's token and names
    // no Plaza user, so only the players of the posting device count, and only once Plaza says their
    // Plaza user granted the permission; a Plaza user id or session key sent along changes nothing.
    server::DeviceReport victimDevice;
    victimDevice.udid = "victim-device";
    state.users.recordBootstrap(victimDevice, victim);
    struct Post {
        const char* what;
        const char* udid;
        bool granted, accepted;
    };
    for (const Post& c : {Post{"another device", "attacker-device", false, false},
                          Post{"his device before he allowed it", "victim-device", false, false},
                          Post{"another device after he allowed it", "attacker-device", true, false},
                          Post{"his device after he allowed it", "victim-device", true, true}}) {
        if (c.granted) plaza.grant(kVictimUid, "publish_stream");
        Answer answer = send(*game, "extended_credentials.xml",
                             {p("udid", c.udid), p("credential_type", "plazaconnect"), p("credential[pzuid]", victimUid),
                              p("credential[session_key]", victimSession), p("credential[has_extended_credentials]", "true")},
                             "POST");
        EXPECT_EQ(answer.status, c.accepted ? 200 : 422) << c.what << ": " << answer.body;
        EXPECT_EQ(state.credentials.forPlayer(victim, "plazaconnect")->extended, c.accepted) << c.what;
    }
    // Linking another Plaza user to one's own account.
    ASSERT_TRUE(bootstrap("attacker-device").succeeded);
    Answer linked = send("users_credentials.xml",
                         {p("udid", "attacker-device"), p("credential_type", "plazaconnect"), p("credential[pzuid]", attackerUid),
                          p("credential[session_key]", victimSession)},
                         "POST");
    EXPECT_EQ(linked.status, 422) << linked.body;
    EXPECT_FALSE(state.credentials.find("plazaconnect", attackerUid));
    linked = send("users_credentials.xml",
                  {p("udid", "attacker-device"), p("credential_type", "plazaconnect"), p("credential[pzuid]", attackerUid),
                   p("credential[session_key]", attackerSession)},
                  "POST");
    EXPECT_EQ(linked.status, 200) << linked.body;
    EXPECT_TRUE(state.credentials.find("plazaconnect", attackerUid));
    // The victim's Plaza account, with its own good session, is connected already: the reason says
    // which account, as it stands alone in the player's alert.
    linked = send("users_credentials.xml",
                  {p("udid", "attacker-device"), p("credential_type", "plazaconnect"), p("credential[pzuid]", victimUid),
                   p("credential[session_key]", victimSession)},
                  "POST");
    EXPECT_EQ(linked.status, 422) << linked.body;
    EXPECT_NE(linked.body.find("field=\"base\" reason=\"This Plaza account is already connected to a Gameweave account.\""),
              std::string::npos)
        << linked.body;
}

// Guessing passwords: past a few wrong passwords every try on that account from that address waits
// (twice as long after each). The guesses hold back no other account at that address, nor that
// account at another address.
TEST_F(HostileClientTest, PasswordGuessesWait) {
    server::ServerState& state = server->state();
    const int64_t pat = state.users.create("Pat").id;
    ASSERT_TRUE(state.credentials.add(pat, "http_basic", "pat@example.com", "right-pass"));
    const int64_t sam = state.users.create("Sam").id;
    ASSERT_TRUE(state.credentials.add(sam, "http_basic", "sam@example.com", "sam-pass"));
    Ref<OAuthAPI> game = makeClient();
    auto login = [&](const std::string& email, const std::string& password, int64_t player = 0) {
        Answer answer = send(*game, "session.xml",
                             {p("udid", "guessing-device"), p("credential_type", "http_basic"), p("credential[email]", email),
                              p("credential[password]", password)},
                             "POST");
        const auto in = state.credentials.takeDeviceLogin("guessing-device");
        EXPECT_EQ(in.has_value(), answer.status == 200) << answer.body;
        if (answer.status == 200) return in == std::optional<int64_t>(player ? player : pat) ? std::string("in") : std::string("someone else");
        EXPECT_EQ(answer.status, 422) << answer.body;
        return answer.body.find("Too many wrong passwords") != std::string::npos ? std::string("wait") : std::string("wrong");
    };
    auto worked = [&] { return state.credentials.iterationsWorked(); };

    // The account: after its fifth wrong password even the right one waits, and is not looked at.
    for (int i = 0; i < server::LoginThrottle::kFreeFailures; ++i) EXPECT_EQ(login(" PAT@example.com", "guess-" + std::to_string(i)), "wrong");
    const uint64_t before = worked();
    EXPECT_EQ(login("pat@example.com", "right-pass"), "wait");
    EXPECT_EQ(worked(), before);
    // Another player at the same address is not held back by it, nor by guesses over many accounts.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(login("guess" + std::to_string(i) + "@example.com", "guess"), "wrong");
    EXPECT_EQ(login("sam@example.com", "sam-pass", sam), "in");
    clockOffset += server::LoginThrottle::kFirstWait + 1;
    EXPECT_EQ(login("pat@example.com", "right-pass"), "in");
    EXPECT_EQ(login("pat@example.com", "guess-again"), "wrong") << "a right password clears the account's count";

    // The same account at another address is not held back by this one's guesses; a right login
    // makes its address one of the owner's.
    int64_t now = 1000;
    server::LoginThrottle throttle([&] { return now; });
    for (int i = 0; i < server::LoginThrottle::kFreeFailures; ++i) throttle.failed("http_basic:pat", "127.0.0.2");
    EXPECT_EQ(throttle.wait("http_basic:pat", "127.0.0.2"), server::LoginThrottle::kFirstWait);
    EXPECT_EQ(throttle.wait("http_basic:pat", "127.0.0.3"), 0);
    EXPECT_EQ(throttle.wait("http_basic:sam", "127.0.0.2"), 0);
    throttle.failed("http_basic:pat", "127.0.0.2");
    EXPECT_EQ(throttle.wait("http_basic:pat", "127.0.0.2"), 2 * server::LoginThrottle::kFirstWait) << "twice as long";
    now += server::LoginThrottle::kForgetAfter;
    EXPECT_EQ(throttle.wait("http_basic:pat", "127.0.0.2"), 0) << "forgotten after an hour";
    EXPECT_FALSE(throttle.trusted("http_basic:pat", "127.0.0.3"));
    throttle.succeeded("http_basic:pat", "127.0.0.3");
    EXPECT_TRUE(throttle.trusted("http_basic:pat", "127.0.0.3"));
    EXPECT_FALSE(throttle.trusted("http_basic:pat", "127.0.0.2"));
    now += server::LoginThrottle::kForgetOwnerAfter;
    EXPECT_FALSE(throttle.trusted("http_basic:pat", "127.0.0.3")) << "forgotten after a month";
}

// A guesser spraying e-mail addresses nobody has costs the hashing threads nothing: every such login,
// from its first, is answered exactly as a worked wrong password is, without its hash; an account that
// exists is worked as ever.
TEST_F(HostileClientTest, LoginsUnderUnknownAccountsAreNeverHashed) {
    server::ServerState& state = server->state();
    const int64_t pat = state.users.create("Pat").id;
    ASSERT_TRUE(state.credentials.add(pat, "http_basic", "pat@example.com", "right-pass"));
    Ref<OAuthAPI> game = makeClient();
    auto login = [&](const std::string& email, const std::string& password) {
        return send(*game, "session.xml",
                    {p("udid", "spraying-device"), p("credential_type", "http_basic"), p("credential[email]", email),
                     p("credential[password]", password)},
                    "POST");
    };
    auto worked = [&] { return state.credentials.iterationsWorked(); };
    const uint64_t hash = static_cast<uint64_t>(state.credentials.iterations());
    uint64_t before = worked();
    const Answer wrong = login("pat@example.com", "wrong-pass");
    EXPECT_EQ(wrong.status, 422);
    EXPECT_EQ(worked() - before, hash);
    before = worked();
    for (int i = 0; i < 3; ++i) {
        const Answer unknown = login("nobody-" + std::to_string(i) + "@example.com", "guess");
        EXPECT_EQ(unknown.status, 422);
        EXPECT_EQ(unknown.body, wrong.body);
    }
    EXPECT_EQ(worked(), before);
    EXPECT_EQ(login("pat@example.com", "right-pass").status, 200);
    EXPECT_EQ(worked() - before, hash);
}

// A hash made with an older iteration count keeps logging in, and is made anew with today's count.
TEST_F(HostileClientTest, AnOlderPasswordHashStillLogsInAndIsRemade) {
    server::ServerState& state = server->state();
    const int64_t pat = state.users.create("Pat").id;
    auto credential = state.credentials.add(pat, "http_basic", "pat@example.com", "");
    ASSERT_TRUE(credential);
    state.database.execute("UPDATE credentials SET salt = 'old-salt', iterations = 20000, password_hash = ? WHERE id = ?",
                           {server::CredentialStore::hash("old-pass", "old-salt", 20000), credential->id});
    Answer answer = send("session.xml",
                         {p("udid", "device-2"), p("credential_type", "http_basic"), p("credential[email]", "pat@example.com"),
                          p("credential[password]", "old-pass")},
                         "POST");
    EXPECT_EQ(answer.status, 200) << answer.body;
    auto row = state.database.queryRow("SELECT iterations FROM credentials WHERE id = ?", {credential->id});
    EXPECT_EQ(server::ServerDatabase::integerAt(*row, 0), state.credentials.iterations());
    EXPECT_TRUE(state.credentials.verify(credential->id, "old-pass"));
}

// What a stolen database gives away: no token nor session handle that signs a request; a token an older
// server stored in clear keeps working and is stored as a digest from its next use.
TEST_F(HostileClientTest, AStolenDatabaseHoldsNoUsableToken) {
    ASSERT_TRUE(bootstrap("device-1").succeeded);
    const std::string token = client->getAccessToken().value_or("");
    ASSERT_FALSE(token.empty());
    server::ServerState& state = server->state();
    auto stored = [&](const std::string& text) {
        return state.database.queryRow("SELECT 1 FROM tokens WHERE token = ? OR session_handle = ?", {text, text}).has_value();
    };
    EXPECT_FALSE(stored(token));
    server::TokenRecord renewal = state.tokens.issueAccessToken(kKey, 1, 0);
    EXPECT_FALSE(stored(renewal.token));
    EXPECT_FALSE(stored(renewal.sessionHandle));
    EXPECT_TRUE(server::TokenStore::isSessionHandle(*state.tokens.find(renewal.token), renewal.sessionHandle));

    state.database.execute("INSERT INTO tokens (token, secret, kind, consumer_key, user_id, authorized, session_handle) "
                           "VALUES ('old-token', 'old-secret', 'access', ?, 1, 1, 'old-handle')",
                           {std::string(kKey)});
    auto old = state.tokens.find("old-token");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->secret, "old-secret");
    EXPECT_TRUE(server::TokenStore::isSessionHandle(*old, "old-handle"));
    EXPECT_FALSE(stored("old-token"));
    EXPECT_FALSE(stored("old-handle"));
    EXPECT_TRUE(state.tokens.find("old-token"));
}

// A storage grant proves one upload: posted again (its reply lost, or by whoever read it), it is refused
// and the object stays as the first post left it; each new grant proves one more.
TEST_F(HostileClientTest, AStorageGrantProvesOneUpload) {
    server::ServerState& state = server->state();
    httplib::Client bucket("127.0.0.1", server->port());
    auto post = [&](const server::StorageGrant& grant, const std::string& content) {
        auto reply = bucket.Post("/storage", httplib::MultipartFormDataItems{{"key", grant.key, "", ""},
                                                                             {"AWSAccessKeyId", grant.accessKeyId, "", ""},
                                                                             {"acl", grant.acl, "", ""},
                                                                             {"policy", grant.policy, "", ""},
                                                                             {"signature", grant.signature, "", ""},
                                                                             {"file", content, "blob", "application/octet-stream"}});
        return reply ? reply->status : 0;
    };
    const server::StorageGrant first = state.cloud.grant("score-7");
    EXPECT_EQ(post(first, "the replay"), 201);
    EXPECT_EQ(post(first, "another replay"), 403);
    EXPECT_EQ(state.cloud.getObject("score-7"), "the replay");
    const server::StorageGrant second = state.cloud.grant("score-7");
    EXPECT_NE(second.policy, first.policy) << "each grant is its own";
    EXPECT_EQ(post(second, "the replay again"), 201);
    EXPECT_EQ(post(second, "and again"), 403);
    EXPECT_EQ(state.cloud.getObject("score-7"), "the replay again");
}

// A reader of a stored object gets the version it began on whole, or its reply ends short: never the
// start of one version and the rest of another, though the next has the same length.
TEST_F(HostileClientTest, AReaderOfAReplacedObjectNeverGetsTwoVersions) {
    server::ServerState& state = server->state();
    const size_t length = 4 << 20;
    state.cloud.putObject("replay", std::string(length, 'o'));
    RawHttpClient reader(server->port(), 2, 16384);
    reader.send("GET /storage/replay HTTP/1.1\r\nHost: x\r\n\r\n");
    reader.receive([](const std::string& text) { return text.size() > 100000; });
    state.cloud.putObject("replay", std::string(length, 'n'));
    const std::string got = reader.receive([&](const std::string& text) {
        const size_t head = text.find("\r\n\r\n");
        return head != std::string::npos && text.size() >= head + 4 + length;
    });
    ASSERT_EQ(got.rfind("HTTP/1.1 200 ", 0), 0u) << got.substr(0, 200);
    const std::string body = got.substr(got.find("\r\n\r\n") + 4);
    EXPECT_EQ(body.find('n'), std::string::npos) << "the new version's bytes from " << body.find('n') << " on";
    EXPECT_TRUE(body.size() == length || reader.closed()) << body.size();
    httplib::Client bucket("127.0.0.1", server->port());
    EXPECT_EQ(bucket.Get("/storage/replay")->body, std::string(length, 'n'));
}

// A storage grant holds across a restart of the server that gave it (its secret is the database's).
TEST(StorageGrantTest, AGrantOutlivesTheServerThatGaveIt) {
    TempDir dir;
    server::GameweaveServer::Options options = withLoopbackGuard<server::GameweaveServer::Options>();
    options.databasePath = (dir.path() / "server.db").string();
    server::StorageGrant grant;
    {
        server::GameweaveServer first(options);
        grant = first.state().cloud.grant("score-9");
    }
    server::GameweaveServer second(options);
    second.start();
    httplib::Client bucket("127.0.0.1", second.port());
    auto reply = bucket.Post("/storage", httplib::MultipartFormDataItems{{"key", grant.key, "", ""},
                                                                         {"AWSAccessKeyId", grant.accessKeyId, "", ""},
                                                                         {"acl", grant.acl, "", ""},
                                                                         {"policy", grant.policy, "", ""},
                                                                         {"signature", grant.signature, "", ""},
                                                                         {"file", "the replay", "blob", "application/octet-stream"}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 201) << reply->body;
    EXPECT_EQ(second.state().cloud.getObject("score-9"), "the replay");
    second.stop();
}

// A password reset keeps no password in the database: the mail holds a one-time link, the database
// only its token's digest; the link sets the password once, within a day. A new link ends none of the
// others (whoever asks for one cannot end the one its owner is using); setting the password ends all.
TEST_F(HostileClientTest, APasswordResetMailsAOneTimeLinkAndStoresNoSecret) {
    ASSERT_TRUE(bootstrap("device-1").succeeded);
    server::ServerState& state = server->state();
    const int64_t me = state.tokens.find(*client->getAccessToken())->userId;
    auto credential = state.credentials.add(me, "http_basic", "me@example.com", "first-pass");
    ASSERT_TRUE(credential);
    auto reset = [&] {
        Answer answer = send("support/do_pw_reset.xml", {p("id", std::to_string(me))}, "POST");
        EXPECT_EQ(answer.status, 200) << answer.body;
        auto mail = state.database.queryRow("SELECT body FROM mail_outbox ORDER BY id DESC LIMIT 1");
        const std::string body = mail ? *(*mail)[0] : std::string();
        const size_t at = body.find("/password_resets/");
        EXPECT_NE(at, std::string::npos) << body;
        return at == std::string::npos ? std::string() : body.substr(at, body.find('\n', at) - at);
    };
    const std::string firstLink = reset(), link = reset();
    const std::string token = link.substr(std::string("/password_resets/").size());
    EXPECT_FALSE(state.database.queryRow("SELECT 1 FROM password_resets WHERE token_digest = ?", {token}));
    EXPECT_TRUE(state.credentials.verify(credential->id, "first-pass")) << "asking changes nothing yet";

    httplib::Client web("127.0.0.1", server->port());
    EXPECT_EQ(web.Get(firstLink)->status, 200) << "a new link ends none of the others";
    EXPECT_EQ(web.Get(link)->status, 200);
    EXPECT_EQ(web.Post(link, httplib::Params{{"password", "new-pass-1"}, {"password_confirmation", "other"}})->status, 422);
    EXPECT_EQ(web.Post(link, httplib::Params{{"password", "new-pass-1"}, {"password_confirmation", "new-pass-1"}})->status, 200);
    EXPECT_TRUE(state.credentials.verify(credential->id, "new-pass-1"));
    EXPECT_EQ(web.Post(link, httplib::Params{{"password", "new-pass-2"}, {"password_confirmation", "new-pass-2"}})->status, 404)
        << "the link works once";
    EXPECT_TRUE(state.credentials.verify(credential->id, "new-pass-1"));
    EXPECT_EQ(web.Get(firstLink)->status, 404) << "the password set ends every link";

    const std::string late = reset();
    clockOffset += 24 * 60 * 60 + 1;
    EXPECT_EQ(web.Get(late)->status, 404) << "nor after a day";
}

// Without a Plaza server to ask, no Plaza login is trusted.
TEST_F(HostileClientTest, WithoutPlazaNoPlazaLoginIsTrusted) {
    const int64_t victim = server->state().users.create("Victim").id;
    ASSERT_TRUE(server->state().credentials.add(victim, "plazaconnect", "4242", ""));
    Answer answer = send("session.xml",
                         {p("udid", "attacker-device"), p("credential_type", "plazaconnect"), p("credential[pzuid]", "4242"),
                          p("credential[session_key]", "anything")},
                         "POST");
    EXPECT_EQ(answer.status, 422) << answer.body;
    EXPECT_FALSE(server->state().credentials.takeDeviceLogin("attacker-device"));
}

}  // namespace
}  // namespace gw::test
