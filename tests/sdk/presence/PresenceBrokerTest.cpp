// The presence service against a real RabbitMQ broker with its STOMP plugin, started for the run by
// the presence_broker fixture (tests/support/presence-broker.sh). Skipped when it is not installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/URLConnection.h"
#include "sdk/core/banners/GWNotificationHost.h"
#include "sdk/presence/GWPresenceHost.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/presence/GWStompClient.h"
#include "tests/sdk/presence/PresenceTestResources.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

std::map<std::string, std::string> readBrokerEnv(const std::string& dir) {
    std::map<std::string, std::string> values;
    std::ifstream in(dir + "/broker.env");
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

struct PusherState : GWStompClientDelegate {
    void stompClientDidConnect(GWStompClient&) override { connected = true; }
    void stompClientMessageReceived(GWStompClient&, const std::string&, const GWStompHeaders&) override {}
    void serverDidSendError(GWStompClient&, const std::string* message, const std::string&) override { error = message ? *message : "?"; }
    bool connected = false;
    std::string error;
};

struct PipeListener : URLConnectionDelegate {
    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override { status = response->statusCode(); }
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override { body.append(reinterpret_cast<const char*>(bytes), length); }
    void connectionDidFinishLoading(URLConnection&) override { ++endings, finished = true; }
    void connectionDidFail(URLConnection&, const URLError& error) override { ++endings, failure = error.message; }
    int status = 0, endings = 0;
    bool finished = false;
    std::string body, failure;
};

class PresenceBrokerTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        brokerDir_ = GW_PRESENCE_BROKER_DIR;
        env_ = readBrokerEnv(brokerDir_);
        if (env_.empty()) GTEST_SKIP() << "no presence broker running: run through CTest (fixture presence_broker)";
        if (env_.count("UNAVAILABLE")) GTEST_SKIP() << "no presence broker: " << env_["UNAVAILABLE"];
        ASSERT_TRUE(env_.count("STOMP_TLS_PORT")) << "the presence broker fixture wrote no port";
        host_.login = env_["PLAYER_LOGIN"];
        host_.passcode = env_["PLAYER_PASSCODE"];
        host_.port = static_cast<uint16_t>(std::stoi(env_["STOMP_TLS_PORT"]));
        host_.tls.trustedCertificatesFile = env_["CA_FILE"];
        GWPresenceHost::install(&host_);
        GWNotificationHost::setHost(&banners_);
        GWPresenceService::initializeService();
        service_ = Ref<GWPresenceService>(GWPresenceService::sharedInstance());
        service_->getKnownResources()->addResource(test::PresenceTestPlayer::kElement, "PresenceTestPlayer");
        service_->getKnownResources()->addResource(test::PresenceTestPost::kElement, "PresenceTestPost");
        // A queue of each test's own: an exclusive queue lingers briefly after its connection ends.
        queue_ = "user." + host_.login + "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        service_->setPresenceQueue("/queue/" + queue_);
    }

    void TearDown() override {
        if (service_) {
            pusher_.reset();
            GWPresenceService::shutdownService();
            EXPECT_TRUE(loop().runUntil([&] { return !service_->hasPresenceThread(); }, 30));
            loop().runUntilIdle();
            service_.reset();
        }
        GWNotificationHost::setHost(nullptr);
        GWPresenceHost::install(nullptr);
        PlatformTest::TearDown();
    }

    bool waitForSubscription() {
        return loop().runUntil([&] { return service_->httpPipeAvailable(); }, 30);
    }

    // Puts `xml` into the player's queue as the server does, logged in as the broker's administrator.
    void push(const std::string& xml) {
        if (!pusher_) {
            TlsSettings tls;
            tls.trustedCertificatesFile = env_["CA_FILE"];
            pusher_ = make<GWStompClient>("localhost", host_.port, env_["ADMIN_LOGIN"], env_["ADMIN_PASSCODE"], &pusherState_, true, tls);
            ASSERT_TRUE(loop().runUntil([&] { return pusherState_.connected; }, 30)) << pusherState_.error;
        }
        GWStompHeaders headers{{"destination", "/amq/queue/" + queue_}, {"content-type", "application/xml"}};
        ASSERT_TRUE(pusher_->sendFrame("SEND", &headers, &xml));
    }

    void broker(const std::string& action) {
        std::string command = std::string(GW_PRESENCE_BROKER_SCRIPT) + " " + action + " '" + brokerDir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string brokerDir_;
    std::map<std::string, std::string> env_;
    test::TestPresenceHost host_;
    test::BannerRecorder banners_;
    Ref<GWPresenceService> service_;
    std::string queue_;
    PusherState pusherState_;
    Ref<GWStompClient> pusher_;
};

TEST_F(PresenceBrokerTest, PushedResourcesBecomeNotificationsAndBannersOnTheMainThread) {
    std::vector<std::string> discovered;
    bool discoveredOnMain = true;
    auto observer = NotificationCenter::defaultCenter().addObserver("test_player_discovered", nullptr, [&](const Notification& n) {
        discoveredOnMain = discoveredOnMain && RunLoop::isMainThread();
        discovered.push_back(n.userObject ? "series" : "none");
    });
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    EXPECT_EQ(service_->retriesAttempted(), 1);

    push("<resources><test_player><name>Ann</name><online>true</online></test_player></resources>");
    push("<resources><test_player><name>Ben</name><online>false</online></test_player>"
         "<test_post><author>Cy</author></test_post></resources>");
    ASSERT_TRUE(loop().runUntil([&] { return banners_.banners.size() == 2 && discovered.size() == 2; }, 30));
    EXPECT_EQ(banners_.banners, (std::vector<std::string>{"Ann is online [8/6]", "New message from Cy [8/8]"}));
    EXPECT_TRUE(banners_.onMainThread);
    EXPECT_TRUE(discoveredOnMain);
    EXPECT_TRUE(service_->isActive());
    NotificationCenter::defaultCenter().remove(observer);
}

TEST_F(PresenceBrokerTest, WrongPasscodeIsRefusedAndPresenceStaysOff) {
    host_.passcode = "not-the-token";
    service_->connect();
    ASSERT_TRUE(loop().runUntil([&] { return !service_->isActive(); }, 30));
    EXPECT_FALSE(service_->httpPipeAvailable());
    // An ERROR frame ends presence without a retry.
    loop().advance(GWPresenceService::kRetryDelay + 1);
    EXPECT_EQ(service_->retriesAttempted(), 1);
}

TEST_F(PresenceBrokerTest, UntrustedAuthorityOrWrongServerNameIsRefused) {
    test::TempDir dir;
    auto stranger = test::makeTestCertificate(dir.path(), "stranger", {"localhost"});
    struct Case {
        const char* what;
        std::string host;
        std::string trusted;
    };
    for (const Case& c : {Case{"untrusted authority", "localhost", stranger.certificateFile.string()},
                          Case{"name not on the certificate", "127.0.0.1", env_["CA_FILE"]}}) {
        SCOPED_TRACE(c.what);
        host_.host = c.host;
        host_.tls.trustedCertificatesFile = c.trusted;
        int before = service_->retriesAttempted();
        service_->connect();
        // The refused handshake ends the connection; the service schedules its next attempt.
        ASSERT_TRUE(loop().runUntil([&] { return !service_->isActive() && !service_->hasPresenceThread(); }, 30));
        EXPECT_FALSE(service_->httpPipeAvailable());
        EXPECT_EQ(service_->retriesAttempted(), before + 1);
        RunLoop::main().cancelPerforms(service_.get());
    }
}

TEST_F(PresenceBrokerTest, BackgroundClosesAndForegroundReopens) {
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    service_->disconnect();  // background
    EXPECT_FALSE(service_->isActive());
    EXPECT_FALSE(service_->isHttpPipeEnabled());
    ASSERT_TRUE(loop().runUntil([&] { return !service_->hasPresenceThread(); }, 30));

    service_->connect();  // foreground
    ASSERT_TRUE(waitForSubscription());
    EXPECT_EQ(service_->retriesAttempted(), 2);
    push("<resources><test_player><name>Dee</name><online>true</online></test_player></resources>");
    ASSERT_TRUE(loop().runUntil([&] { return banners_.banners.size() == 1; }, 30));
    EXPECT_EQ(banners_.banners[0], "Dee is online [8/6]");
}

TEST_F(PresenceBrokerTest, BrokerRestartFailsWaitingPipedRequestsAndReconnectsAfter15Seconds) {
    service_->setPipeHttpOverPresence(true);
    service_->connect();
    ASSERT_TRUE(waitForSubscription());
    ASSERT_TRUE(service_->isHttpPipeEnabled());

    // A piped request that nobody answers: the connection's end must end it too.
    URLRequest request;
    request.url = "http://127.0.0.1:9/users/@me.xml";
    PipeListener listener;
    auto connection = URLConnection::create(request, &listener, nullptr, false);
    service_->wrapUrlConnection(connection, request, &listener);
    ASSERT_TRUE(loop().runUntil([&] { return service_->pendingHttpRequestCount() == 1; }, 5));

    broker("pause");
    ASSERT_TRUE(loop().runUntil([&] { return listener.endings == 1 && !service_->hasPresenceThread(); }, 60));
    EXPECT_FALSE(listener.failure.empty());
    EXPECT_FALSE(service_->isHttpPipeEnabled());
    broker("resume");

    loop().advance(GWPresenceService::kRetryDelay - 1);
    EXPECT_EQ(service_->retriesAttempted(), 1);
    loop().advance(1);
    EXPECT_EQ(service_->retriesAttempted(), 2);
    ASSERT_TRUE(waitForSubscription());
    EXPECT_EQ(listener.endings, 1);
}

}  // namespace
}  // namespace gw
