// A player's online state and last played game: one state a player, written alike into every reply
// that carries him, set by his login and his leaving a device, or by his connections to the presence
// broker where there is one (each change pushed to those who follow him).

#include <gtest/gtest.h>

#include "server/gameweave/BrokerConnections.h"
#include "server/gameweave/PresenceRoster.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

using OnlineStateTest = GameweaveServerTest;

// The "user" elements of a reply, read by the SDK's reader.
std::vector<ReadUser*> usersIn(GWPaginatedSeries& series) {
    std::vector<ReadUser*> users;
    for (const auto& object : series)
        if (auto* user = dynamic_cast<ReadUser*>(object.get())) users.push_back(user);
    return users;
}

// The running game (application 1), which the tests' server does not seed.
void addRunningGame(server::ServerState& state) {
    state.database.execute("INSERT INTO applications (id, name, short_name) VALUES (1, 'Brainloaf', 'brainloaf')");
}

TEST_F(OnlineStateTest, EveryReplyCarryingAPlayerSaysTheSameOnlineStateAndHisLastGame) {
    ASSERT_EQ(bootstrap().status, 200);
    server::ServerState& state = server->state();
    addRunningGame(state);
    const int64_t quinn = state.users.create("Quinn").id;
    state.users.recordPlaying(quinn, 1);
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        state.users.setOnline(quinn, online);
        // One player (the user store's element) and a search (the social element).
        auto shown = read(send("users/" + std::to_string(quinn) + "/").body);
        auto found = read(send("users.xml", {URLRequestParameter::withValue("name", "Quinn")}).body);
        ASSERT_EQ(usersIn(*shown).size(), 1u);
        ASSERT_EQ(usersIn(*found).size(), 1u);
        for (ReadUser* user : {usersIn(*shown)[0], usersIn(*found)[0]}) {
            EXPECT_EQ(user->field("online"), online ? "true" : "false");
            EXPECT_EQ(user->field("last_played_game_name"), "Brainloaf");
        }
    }
}

TEST_F(OnlineStateTest, LoginMakesAPlayerOnlineAndLeavingTheDeviceOfflineUnlessPresenceTells) {
    server::ServerState& state = server->state();
    addRunningGame(state);
    for (bool presence : {false, true}) {
        SCOPED_TRACE(presence ? "with a presence broker" : "without presence");
        state.settings.set(server::ServerSettings::kInitializePresence, presence ? "true" : "false");
        SecureStore::standard().removeAll();  // the token the last round ended
        client = makeClient();
        const std::string udid = presence ? "device-p" : "device-n";
        auto login = read(bootstrap(udid).body);
        const int64_t me = state.users.lastUserOfDevice(udid).value_or(0);
        ASSERT_NE(me, 0);
        // To himself he is online either way.
        ReadBootstrap* reply = nullptr;
        for (const auto& object : *login)
            if (auto* found = dynamic_cast<ReadBootstrap*>(object.get())) reply = found;
        ASSERT_TRUE(reply && reply->readUser());
        EXPECT_EQ(reply->readUser()->field("online"), "true");
        EXPECT_EQ(state.users.find(me)->online, !presence);
        EXPECT_EQ(state.users.find(me)->lastPlayedGameId, 1);
        state.users.setOnline(me, true);
        ASSERT_EQ(send("users/remove_from_device.xml", {URLRequestParameter::withValue("user_id", std::to_string(me)),
                                                         URLRequestParameter::withValue("udid", udid)})
                      .status,
                  200);
        EXPECT_EQ(state.users.find(me)->online, presence) << "with presence only his connection says he left";
    }
}

// What the roster pushed: to whom, and the player's online state in it.
struct Pushed {
    int64_t to;
    std::string online;
    bool operator==(const Pushed&) const = default;
    friend void PrintTo(const Pushed& p, std::ostream* out) { *out << p.to << ":" << p.online; }
};

class PresenceRosterTest : public GameweaveServerTest {
protected:
    void SetUp() override {
        GameweaveServerTest::SetUp();
        server::ServerState& state = server->state();
        quinn = state.users.create("Quinn").id;
        ann = state.users.create("Ann").id;
        bob = state.users.create("Bob").id;
        for (int64_t follower : {ann, bob})
            state.database.execute("INSERT INTO follows (follower_id, followed_id, created_at) VALUES (?, ?, 0)", {follower, quinn});
        roster = std::make_unique<server::PresenceRoster>(state, [this](int64_t to, const std::string& xml) {
            const size_t at = xml.find("<online>"), end = xml.find("</online>");
            EXPECT_NE(end, std::string::npos) << xml;
            if (end != std::string::npos) pushes.push_back({to, xml.substr(at + 8, end - at - 8)});
            return true;
        });
    }
    server::StompFrame event(const std::string& kind, const std::string& connection, const std::string& user = {}) {
        server::StompFrame frame{"MESSAGE", {{"destination", "/exchange/amq.rabbitmq.event/connection." + kind}, {"name", connection}}, ""};
        if (!user.empty()) frame.headers.emplace_back("user", user);
        return frame;
    }

    int64_t quinn = 0, ann = 0, bob = 0;
    std::unique_ptr<server::PresenceRoster> roster;
    std::vector<Pushed> pushes;
};

TEST_F(PresenceRosterTest, APlayerIsOnlineFromHisFirstConnectionToHisLastAndHisFollowersHearBothChanges) {
    const std::string id = std::to_string(quinn);
    roster->brokerEvent(event("created", "conn-1", id));
    EXPECT_TRUE(server->state().users.find(quinn)->online);
    EXPECT_EQ(pushes, (std::vector<Pushed>{{ann, "true"}, {bob, "true"}}));
    roster->brokerEvent(event("created", "conn-2", id));
    roster->brokerEvent(event("closed", "conn-1"));
    EXPECT_EQ(pushes.size(), 2u) << "a second connection and its end change nothing";
    EXPECT_TRUE(server->state().users.find(quinn)->online);
    roster->brokerEvent(event("closed", "conn-2"));
    EXPECT_FALSE(server->state().users.find(quinn)->online);
    EXPECT_EQ(pushes, (std::vector<Pushed>{{ann, "true"}, {bob, "true"}, {ann, "false"}, {bob, "false"}}));
    EXPECT_EQ(roster->connectionsOf(quinn), 0);
}

TEST_F(PresenceRosterTest, ConnectionsOfOthersThanPlayersAndUnknownEndsAreIgnored) {
    struct Case {
        const char* name;
        server::StompFrame frame;
    } cases[] = {
        {"the server's own login", event("created", "conn-a", "admin")},
        {"no such player", event("created", "conn-b", "99999")},
        {"no connection name", event("created", "", std::to_string(quinn))},
        {"another event", event("blocked", "conn-c", std::to_string(quinn))},
        {"a connection never opened", event("closed", "conn-d")},
    };
    for (const Case& c : cases) roster->brokerEvent(c.frame);
    EXPECT_TRUE(pushes.empty());
    EXPECT_FALSE(server->state().users.find(quinn)->online);
}

// A new session with the broker (the server restarted, or the broker came back) rebuilds the roster
// from the broker's list: a game that stayed connected keeps its player online without a word to his
// followers, one that left meanwhile takes him offline, and what the events told since the session
// began wins over the list, which trails them.
TEST_F(PresenceRosterTest, ARebuildFromTheBrokersListKeepsConnectedPlayersOnlineAndTakesTheOthersOffline) {
    server::ServerState& state = server->state();
    server::DeviceReport device;
    device.udid = "device-9";
    state.users.recordBootstrap(device, quinn);  // Quinn plays from a device
    const int64_t zed = state.users.create("Zed").id;  // a player of the seeded world, on no device
    state.users.setOnline(quinn, true);
    state.users.setOnline(zed, true);
    const std::string q = std::to_string(quinn);

    // The server starts again while Quinn's game stays connected: nobody hears of a change.
    server::PresenceRoster fresh(state, [this](int64_t to, const std::string&) { return pushes.push_back({to, "?"}), true; });
    uint64_t session = fresh.beginFollowing();
    EXPECT_TRUE(fresh.rebuild(session, {{"conn-q", q}, {"conn-server", "admin"}}));
    EXPECT_TRUE(state.users.find(quinn)->online);
    EXPECT_EQ(fresh.connectionsOf(quinn), 1);
    EXPECT_TRUE(pushes.empty());
    EXPECT_FALSE(fresh.rebuild(session, {})) << "a session is rebuilt once";

    // The broker comes back: Quinn's old connection is gone. Since the session began a new one of
    // his opened (not listed yet) and a listed one closed (still listed).
    roster->brokerEvent(event("created", "old", q));
    pushes.clear();
    const uint64_t superseded = roster->beginFollowing();
    session = roster->beginFollowing();  // the pipe's session began again before the first list came
    EXPECT_FALSE(roster->rebuild(superseded, {})) << "the list of an earlier session changes nothing";
    roster->brokerEvent(event("created", "fresh", q));
    roster->brokerEvent(event("closed", "gone"));
    EXPECT_TRUE(roster->rebuild(session, {{"gone", q}, {"listed", q}}));
    EXPECT_EQ(roster->connectionsOf(quinn), 2);  // fresh and listed
    roster->brokerEvent(event("closed", "old"));
    EXPECT_EQ(roster->connectionsOf(quinn), 2) << "the old connection was no longer counted";
    EXPECT_TRUE(state.users.find(quinn)->online);
    EXPECT_TRUE(pushes.empty());

    // Quinn left while nobody followed the broker: he goes offline, and his followers hear it. The
    // seeded player keeps what he was given.
    session = roster->beginFollowing();
    EXPECT_TRUE(roster->rebuild(session, {}));
    EXPECT_FALSE(state.users.find(quinn)->online);
    EXPECT_TRUE(state.users.find(zed)->online);
    EXPECT_EQ(pushes, (std::vector<Pushed>{{ann, "false"}, {bob, "false"}}));
}

TEST(BrokerConnectionsTest, TheManagementAnswerIsReadOrRefusedWhole) {
    struct Case {
        const char* json;
        std::optional<size_t> connections;
    } cases[] = {
        {R"([{"name":"127.0.0.1:5 -> 127.0.0.1:6","user":"42"},{"name":"b","user":"admin"}])", 2},
        {R"([])", 0},
        {R"([{"user":"42"},{"name":"","user":"42"},{"name":"c"}])", 1},  // nameless ones skipped, a userless one kept
        {R"({"error":"not_authorised"})", std::nullopt},
        {R"([1,2])", std::nullopt},
        {R"([{"name":"a","user":"42"})", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto open = server::BrokerConnections::parse(c.json);
        ASSERT_EQ(open.has_value(), c.connections.has_value());
        if (open) {
            EXPECT_EQ(open->size(), *c.connections);
        }
    }
    auto open = server::BrokerConnections::parse(R"([{"name":"127.0.0.1:5 -> 127.0.0.1:6","user":"42"}])");
    ASSERT_TRUE(open);
    EXPECT_EQ((*open)[0].name, "127.0.0.1:5 -> 127.0.0.1:6");
    EXPECT_EQ((*open)[0].user, "42");
}

}  // namespace
}  // namespace gw::test
