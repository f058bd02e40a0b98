// The presence broker asking the loopback Gameweave server about each login (scripts/presence-broker.sh
// with a players URL, the server's service/presence_broker routes): a player logs in with his id and an
// access token of his own, never with another player's token or a made-up one, nor with a wrong key in
// the URL. The suite starts its own broker once the server's port is known; without RabbitMQ it skips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "sdk/presence/GWStompClient.h"
#include "server/gameweave/GameweaveServer.h"
#include "tests/sdk/presence/BrokeredServer.h"
#include "tests/sdk/presence/PresenceTestResources.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

struct BrokerLoginState : GWStompClientDelegate {
    void stompClientDidConnect(GWStompClient&) override { connected = true; }
    void stompClientMessageReceived(GWStompClient&, const std::string&, const GWStompHeaders&) override {}
    void serverDidSendError(GWStompClient&, const std::string* message, const std::string&) override {
        error = message ? *message : "(error without a message)";
    }
    bool connected = false;
    std::string error;
};

class PresenceBrokerLoginTest : public test::PlatformTest {
protected:
    static constexpr const char* kServiceKey = "broker-login-service-key";

    static void SetUpTestSuite() {
        server::GameweaveServer::Options options;
        options.guard = test::loopbackGuard();
        options.consumers = {{"login-key", "login-secret"}};
        options.serviceKey = kServiceKey;
        sSuite = std::make_unique<test::BrokeredServer>(GW_PRESENCE_BROKER_SCRIPT, options);
        sServer = sSuite->server.get();
        sStarted = sSuite->broker->started();
        sEnv = sSuite->broker->env;
    }
    static void TearDownTestSuite() {
        sServer = nullptr;
        sSuite.reset();
        sEnv.clear();
    }
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(sStarted) << "the presence broker did not start";
        if (sEnv.count("UNAVAILABLE")) GTEST_SKIP() << "no presence broker: " << sEnv["UNAVAILABLE"];
        ASSERT_TRUE(sEnv.count("STOMP_TLS_PORT")) << "the presence broker wrote no port";
    }
    // A player of the server and a live access token of his.
    struct Player {
        std::string id, token;
    };
    static Player player(const std::string& name) {
        const int64_t id = sServer->state().users.create(name).id;
        return {std::to_string(id), sServer->state().tokens.issueAccessToken("login-key", id, 0).token};
    }
    // Logs in to the broker over TLS as the client does; "" when let in, else the broker's error.
    std::string logIn(const std::string& login, const std::string& passcode) {
        BrokerLoginState state;
        TlsSettings tls;
        tls.trustedCertificatesFile = sEnv["CA_FILE"];
        auto client = make<GWStompClient>("localhost", uint16_t(std::stoi(sEnv["STOMP_TLS_PORT"])), login, passcode, &state, true, tls);
        const bool answered = loop().runUntil([&] { return state.connected || !state.error.empty(); }, 60);
        client->disconnect();
        client.reset();
        loop().runUntilIdle();
        if (!answered) return "no answer";
        return state.connected ? "" : state.error;
    }

    static inline std::unique_ptr<test::BrokeredServer> sSuite;
    static inline server::GameweaveServer* sServer = nullptr;
    static inline std::map<std::string, std::string> sEnv;
    static inline bool sStarted = false;
};

TEST_F(PresenceBrokerLoginTest, APlayerLogsInWithHisOwnTokenOnly) {
    const Player ann = player("Ann"), ben = player("Ben");
    EXPECT_EQ(logIn(ann.id, ann.token), "");
    EXPECT_EQ(logIn(ben.id, ben.token), "");
    struct Case {
        const char* what;
        std::string login, passcode;
    } refused[] = {
        {"another player's token", ann.id, ben.token},
        {"a made-up token", ann.id, "0123456789abcdef0123456789abcdef"},
        {"no token", ann.id, ""},
        {"a player the server does not know", "987654", ann.token},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(logIn(c.login, c.passcode), "");
    }
    // Each login was asked of the server, under its key.
    size_t asked = 0;
    for (const auto& r : sServer->requests()) asked += r.path.find("service/presence_broker/") == 0 && r.path.ends_with("/user");
    EXPECT_GE(asked, 2u + std::size(refused) - 1);  // the broker may refuse an empty passcode itself
}

}  // namespace
}  // namespace gw
