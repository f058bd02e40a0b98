// Two players through an outage of the servers, against the real ones: the loopback Gameweave server
// with its side of presence, a RabbitMQ broker that asks it about every login (started for the test;
// skipped without RabbitMQ), and the loopback multiplayer server. Ann plays in the SDK as the game
// runs it (the dashboard, presence, the multiplayer add-on); Ben is a second client (his own presence
// connection, signed requests, a multiplayer client of his own); Cal, a third, leaves during the
// outage. Both servers stop and start again while the games keep running:
// - Ann and Ben are online again for each other at once, without reconnecting, and Cal is not;
// - the message Ann wrote during the outage, on a conversation page she then left, reaches Ben;
// - Ann's multiplayer client asks less and less often while its server is down;
// - the finish Ann made for one game before entering another ends only the first.
// The virtual clock drives the SDK; waits on the real servers and the broker are bounded polls.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/foundation/SecureStore.h"
#include "platform/http/NetworkReachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/dashboard/social/GWSocialClasses.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/addons/GWMultiplayerAddOn.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"
#include "sdk/kernel/OAuthConnection.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/presence/GWStompClient.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWConversationService.h"
#include "sdk/services/social/GWFriendsService.h"
#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/PresenceLink.h"
#include "server/multiplayer/MultiplayerServer.h"
#include "tests/sdk/gameweave/FacadeSupport.h"
#include "tests/sdk/presence/BrokeredServer.h"
#include "tests/sdk/presence/PresenceTestResources.h"
#include "tests/support/ConnectionsEnd.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/MultiplayerPeer.h"
#include "tests/support/TestEnvironment.h"

namespace gw::testing {
namespace {

using Multiplayer = GWMultiplayerService;

constexpr const char* kServiceKey = "outage-service-key";

// A presence connection of a player other than the SDK's: logged in with his id and access token, on
// his own queue as the game's is.
struct PresenceClient : GWStompClientDelegate {
    void stompClientDidConnect(GWStompClient& client) override {
        client.subscribeToDestination(queue, GWStompHeaders{{"auto-delete", "true"}, {"exclusive", "true"}, {"ack", "client"}});
        connected = true;
    }
    void stompClientMessageReceived(GWStompClient& client, const std::string&, const GWStompHeaders& headers) override {
        if (const std::string* id = headers.get("message-id")) client.ack(*id);
    }
    void serverDidSendError(GWStompClient&, const std::string* message, const std::string&) override {
        error = message ? *message : "(no message)";
    }
    void stompClientDidDisconnect(GWStompClient&) override { disconnected = true; }
    std::string queue, error;
    bool connected = false, disconnected = false;
    Ref<GWStompClient> client;
};

// The answer to a request signed as Ben.
struct Answer : URLConnectionDelegate {
    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override { status = response->statusCode(); }
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override {
        body.append(reinterpret_cast<const char*>(bytes), length);
    }
    void connectionDidFinishLoading(URLConnection&) override { done = true; }
    void connectionDidFail(URLConnection&, const URLError&) override { done = true; }
    int status = 0;
    bool done = false;
    std::string body;
};

// Whether the "user" element of player `id` in `xml` says he is online (nothing when absent).
std::optional<bool> onlineIn(const std::string& xml, int64_t id) {
    const std::string tag = "<id>" + std::to_string(id) + "</id>";
    for (size_t at = xml.find("<user>"); at != std::string::npos; at = xml.find("<user>", at + 1)) {
        const size_t end = xml.find("</user>", at);
        const std::string user = xml.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (user.find(tag) == std::string::npos) continue;
        return user.find("<online>true</online>") != std::string::npos;
    }
    return std::nullopt;
}

class OutageRecoveryTest : public test::PlatformTest {
protected:
    static void SetUpTestSuite() {
        server::GameweaveServer::Options options;
        options.consumers = {{kProductKey, kProductSecret}};
        options.serviceKey = kServiceKey;
        options.guard = test::loopbackGuard();
        sSuite = std::make_unique<test::BrokeredServer>(GW_PRESENCE_BROKER_SCRIPT, options, [](server::GameweaveServer& s) {
            s.state().settings.set(server::ServerSettings::kInitializePresence, "true");
        });
        sServer = sSuite->server.get();
        sStarted = sSuite->broker->started();
        sEnv = sSuite->broker->env;
    }
    static void TearDownTestSuite() {
        sServer = nullptr;
        sSuite.reset();
    }

    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(sStarted) << "the presence broker did not start";
        if (sEnv.count("UNAVAILABLE")) GTEST_SKIP() << "no presence broker: " << sEnv["UNAVAILABLE"];
        ASSERT_TRUE(sEnv.count("MANAGEMENT_PORT")) << "the presence broker wrote no management port";
        startPresenceLink();

        server::MultiplayerServer::Options mp;
        mp.databasePath = (dataRoot() / "mp.db").string();
        mp.guard = test::loopbackGuard();
        mpServer = std::make_unique<server::MultiplayerServer>(mp);
        mpServer->start();
        mpPort = mpServer->port();

        SecureStore::standard().removeAll();
        NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
        ::setenv("GW_SERVER_URL", sServer->baseUrl().c_str(), 1);
        ::setenv("GW_MULTIPLAYER_URL", mpServer->masterUrl().c_str(), 1);
        ::setenv("GW_PRESENCE_HOST", ("localhost:" + sEnv["STOMP_TLS_PORT"]).c_str(), 1);
        ::setenv("GW_PRESENCE_CA_FILE", sEnv["CA_FILE"].c_str(), 1);
        GameweaveHost::Screens::install(&screens);
        ViewAnimation::reset();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        window->makeKeyAndVisible();
        GWDashboardPresentation::install();
        registerDashboardSocialClasses();
        GWSocialPages::install();
        GWMultiplayerAddOn::load();
        GameweaveUserOptions::setUserApprovedWeave();

        GameweaveSettingsDictionary settings;
        settings.values.set(GameweaveSettingDashboardOrientation, Value(3));
        settings.presentationWindow = window;
        Ref<GWDelegatesContainer> delegates = GWDelegatesContainer::containerWithGameweaveDelegate(&game, nullptr, &game);
        Gameweave::initializeWithProductKey(kProductKey, kProductSecret, "Brainloaf", settings, delegates.get());
        ASSERT_TRUE(loop().runUntil([&] { return game.logins() >= 1; }, test::kRealTimeBound));
    }

    void TearDown() override {
        for (PresenceClient* c : {&ben, &cal})
            if (c->client) c->client->disconnect(), c->client.reset();
        Gameweave::shutdown();
        loop().runUntilIdle();
        link.reset();
        mpServer.reset();
        EXPECT_TRUE(test::letConnectionsEnd(loop())) << "a request still under way at the test's end";
        loop().runUntilIdle();
        GameweaveHost::Shell::install(nullptr);
        GameweaveRootController::install({});
        GameweaveHost::Screens::install(nullptr);
        window->setHidden(true);
        for (const char* name : {"GW_SERVER_URL", "GW_MULTIPLAYER_URL", "GW_PRESENCE_HOST", "GW_PRESENCE_CA_FILE"}) ::unsetenv(name);
        NotificationCenter::defaultCenter().removeAll();
        PlatformTest::TearDown();
    }

    // The server's side of presence, as the program starts it beside the broker.
    void startPresenceLink() {
        server::PresenceLink::Options options;
        options.pipe.port = std::stoi(sEnv["STOMP_PORT"]);
        options.pipe.login = sEnv["ADMIN_LOGIN"];
        options.pipe.passcode = sEnv["ADMIN_PASSCODE"];
        options.pipe.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
        options.managementPort = std::stoi(sEnv["MANAGEMENT_PORT"]);
        link = std::make_unique<server::PresenceLink>(*sServer, options);
        link->start();
        ASSERT_TRUE(link->waitUntilRebuilt(1, 60)) << "the roster was not rebuilt from the broker's connections";
    }

    // A player of the server who plays from a device of his, followed by Ann and following her, with a
    // live access token.
    int64_t player(const std::string& name, std::string* token) {
        server::ServerState& state = sServer->state();
        const int64_t id = state.users.create(name).id;
        server::DeviceReport device;
        device.udid = "device-of-" + name;
        state.users.recordBootstrap(device, id);
        for (auto [follower, followed] : {std::pair{ann, id}, std::pair{id, ann}})
            state.database.execute("INSERT INTO follows (follower_id, followed_id, created_at) VALUES (?, ?, 0)", {follower, followed});
        *token = state.tokens.issueAccessToken(kProductKey, id, 0).token;
        return id;
    }
    void connectPresence(PresenceClient& c, int64_t id, const std::string& token) {
        TlsSettings tls;
        tls.trustedCertificatesFile = sEnv["CA_FILE"];
        c.queue = "/queue/user." + std::to_string(id);
        // A connection that a loaded broker ends before it is up is made again, as the game does.
        for (int attempt = 0; attempt < 4 && !c.connected && c.error.empty(); ++attempt) {
            if (c.client) c.client->setDelegate(nullptr);
            c.disconnected = false;
            c.client = make<GWStompClient>("localhost", uint16_t(std::stoi(sEnv["STOMP_TLS_PORT"])), std::to_string(id), token, &c, true, tls);
            ASSERT_TRUE(loop().runUntil([&] { return c.connected || !c.error.empty() || c.disconnected; }, test::kRealTimeBound));
        }
        ASSERT_TRUE(c.connected) << c.error;
    }
    bool onlineAtServer(int64_t id) { return sServer->state().users.find(id)->online; }

    // GET `path` signed as Ben.
    std::string asBen(const std::string& path) {
        auto credentials = make<OAuthCredentialConcreteStore>(OAuthCredentialConcreteStore::Dictionary{
            {kOAuthCredentialConsumerKey, kProductKey}, {kOAuthCredentialConsumerSecret, kProductSecret}});
        auto issued = sServer->state().tokens.issueAccessToken(kProductKey, benId, 0);
        credentials->setAccessToken(issued.token);
        credentials->setAccessTokenSecret(issued.secret);
        auto url = URL::parse(sServer->baseUrl() + path);
        EXPECT_TRUE(url);
        auto request = make<OAuthURLRequest>(*url);
        Answer answer;
        auto connection = OAuthConnection::connectionWithRequest(*request, &answer, nullptr, credentials);
        EXPECT_TRUE(loop().runUntil([&] { return answer.done; }, test::kRealTimeBound));
        EXPECT_EQ(answer.status, 200) << path << ": " << answer.body;
        return answer.body;
    }

    // Whom Ann's friends list shows online, as her game reads it.
    std::map<int64_t, bool> annsFriends() {
        struct Reader : Object, GWCallbackable {
            void read(GWPaginatedSeries& series) {
                for (const Ref<Object>& o : series.objects())
                    if (auto* user = dynamic_cast<GWUser*>(o.get())) online[std::stoll(user->userId())] = user->online();
                done = true;
            }
            void failed(Object*) { done = true; }
            std::map<int64_t, bool> online;
            bool done = false;
        };
        auto reader = make<Reader>();
        GWFriendsService::getUsersFollowedByLocalUser(1, GWDelegate(reader, &Reader::read), GWDelegate(reader, &Reader::failed));
        EXPECT_TRUE(loop().runUntil([&] { return reader->done; }, test::kRealTimeBound));
        return reader->online;
    }

    static inline std::unique_ptr<test::BrokeredServer> sSuite;
    static inline server::GameweaveServer* sServer = nullptr;
    static inline std::map<std::string, std::string> sEnv;
    static inline bool sStarted = false;

    std::unique_ptr<server::PresenceLink> link;
    std::unique_ptr<server::MultiplayerServer> mpServer;
    int mpPort = 0;
    RecordingGame game;
    RecordingScreens screens;
    Ref<Window> window = make<Window>();
    ViewDriver driver;
    int64_t ann = 0, benId = 0, calId = 0;
    PresenceClient ben, cal;
};

TEST_F(OutageRecoveryTest, AfterBothServersRestartPlayersAreOnlineTheMessageGoesAndOnlyItsGameEnds) {
    ann = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
    std::string benToken, calToken;
    benId = player("Ben", &benToken);
    calId = player("Cal", &calToken);

    // Everybody is connected to presence: Ann's game by itself, after its login.
    GWPresenceService* presence = GWPresenceService::sharedInstance();
    ASSERT_NE(presence, nullptr);
    // A first try that a loaded broker ends during its handshake is tried again after the service's
    // wait, on the virtual clock.
    auto reachesPresence = [&] {
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (loop().runUntil([&] { return presence->httpPipeAvailable(); }, test::kRealTimeBound)) return true;
            loop().advance(GWPresenceService::kRetryDelay + 1);
        }
        return false;
    };
    ASSERT_TRUE(reachesPresence()) << "Ann's game did not reach presence";
    connectPresence(ben, benId, benToken);
    connectPresence(cal, calId, calToken);
    ASSERT_TRUE(loop().runUntil([&] { return onlineAtServer(ann) && onlineAtServer(benId) && onlineAtServer(calId); }, test::kRealTimeBound));
    const int presenceAttempts = presence->retriesAttempted();

    // Ann talks to Ben in the dashboard.
    Gameweave::launchDashboard();
    loop().advance(0.6);
    NavigationController* nav = GameweaveDashboardLaunch::getActiveNavigationController();
    ASSERT_NE(nav, nullptr);
    auto benUser = make<GWUser>();
    benUser->setResourceId(std::to_string(benId));
    benUser->setName("Ben");
    auto page = GWConversationController::conversationWithId(std::nullopt, benUser);
    nav->pushViewController(page, true);
    loop().advance(1.0);
    ASSERT_TRUE(loop().runUntil([&] { return page->conversationId() && page->hasCompletedInitialIndex(); }, test::kRealTimeBound));
    const std::string conversation = *page->conversationId();

    // Ann has two games with Ben and plays the first.
    Multiplayer::setSlotArraySize(10);  // as the game sets it
    ASSERT_TRUE(test::driveMultiplayerUntil(loop(), [] { return Multiplayer::isLoggedIn(); }));
    Multiplayer::startViewingGames();
    for (unsigned slot : {0u, 1u})
        Multiplayer::getSlot(slot)->createGame("tafl", Value::dict({{"maxPlayers", 2}, {"turnTime", 600}}));
    ASSERT_TRUE(test::driveMultiplayerUntil(loop(), [] { return Multiplayer::getSlot(0)->isActive() && Multiplayer::getSlot(1)->isActive(); }));
    test::MultiplayerPeer benGames(mpServer->serverUrl());
    ASSERT_NE(benGames.login(std::to_string(benId), benToken).token, 0u);
    for (uint8_t slot : {0, 1}) {
        GWMPLobbyAction find;
        find.clientSlotState = 2;
        find.slotIndex = slot;
        find.gameDefinitionId = "tafl";
        benGames.getGames({find});
    }
    ASSERT_TRUE(test::driveMultiplayerUntil(loop(), [] { return Multiplayer::getSlot(0)->isStarted() && Multiplayer::getSlot(1)->isStarted(); }));
    const uint64_t first = Multiplayer::getSlot(0)->gameId, second = Multiplayer::getSlot(1)->gameId;
    Multiplayer::stopViewingGames();
    Multiplayer::enterGame(Multiplayer::getSlot(0));

    // Both servers stop; the games keep running.
    link.reset();
    sServer->stop();
    mpServer.reset();
    cal.client->disconnect();  // Cal leaves while nobody watches
    cal.client.reset();

    // Ann writes to Ben and leaves the conversation.
    GWExpandableSinglelineTextField* field = page->messageBox()->messageField();
    ASSERT_TRUE(driver.tap(field));
    for (char c : std::string("back soon?")) Keyboard::type(KeyPress{KeyPress::Kind::Text, std::string(1, c)});
    ASSERT_TRUE(driver.pressButton("Send"));
    ASSERT_TRUE(loop().runUntil([&] { return GWConversationService::outbox()->waitingCount(conversation) == 1; }, test::kRealTimeBound));
    nav->popViewController(true);
    loop().advance(1.0);
    page.reset();

    // Ann wins the first game and enters the second while the multiplayer server is away; her client
    // asks it again at each tick.
    Multiplayer::finishGameWithPlayerRanks({1, 0});
    test::tickMultiplayer(loop());
    Multiplayer::enterGame(Multiplayer::getSlot(1));
    size_t attempts = 0;
    setLogSink([&](std::string_view line) { attempts += line.find("GWMPNet: request failed") != std::string_view::npos; });
    const double until = loop().now() + 30;
    while (loop().now() < until) test::tickMultiplayer(loop());
    setLogSink({});
    EXPECT_GE(attempts, 5u);

    // Both servers come back.
    sServer->start();
    startPresenceLink();
    server::MultiplayerServer::Options mp;
    mp.databasePath = (dataRoot() / "mp.db").string();
    mp.port = mpPort;
    mp.guard = test::loopbackGuard();
    mpServer = std::make_unique<server::MultiplayerServer>(mp);
    mpServer->start();

    // Online again for each other, at once and without reconnecting; Cal, who left, is not.
    EXPECT_TRUE(onlineAtServer(ann));
    EXPECT_TRUE(onlineAtServer(benId));
    EXPECT_FALSE(onlineAtServer(calId));
    EXPECT_EQ(onlineIn(asBen("users/" + std::to_string(ann) + "/"), ann), true);
    const std::map<int64_t, bool> friends = annsFriends();
    ASSERT_TRUE(friends.count(benId) && friends.count(calId));
    EXPECT_TRUE(friends.at(benId));
    EXPECT_FALSE(friends.at(calId));
    EXPECT_EQ(presence->retriesAttempted(), presenceAttempts);
    EXPECT_TRUE(presence->httpPipeAvailable());

    // The message goes, and the finish ends the first game only.
    const double back = loop().now();
    // A try of the outbox is a request in real time: the clock moves on once it is answered, so that
    // the time it takes on a loaded machine does not count as the outbox's waiting.
    ASSERT_TRUE(test::driveMultiplayerUntil(loop(), [&] {
        GWConversationOutbox* outbox = GWConversationService::outbox();
        loop().runUntil([&] { return !outbox->isSending(); }, test::kRealTimeBound);
        return outbox->waitingCount(conversation) == 0 && !Multiplayer::isSendingMoves();
    }, 60));
    // Within the outbox's next tries (the one under way as the server came back may still fail).
    EXPECT_LE(loop().now() - back, 2 * GWConversationOutbox::kMaxRetryDelay + 1);
    const std::string posts = asBen("discussions/" + conversation + "/posts.xml");
    EXPECT_NE(posts.find("back soon?"), std::string::npos) << posts;
    EXPECT_EQ(mpServer->store().game(first)->state, 3);
    EXPECT_EQ(mpServer->store().seats(first)[0].rank, 1u);
    EXPECT_EQ(mpServer->store().game(second)->state, 2);
}

}  // namespace
}  // namespace gw::testing
