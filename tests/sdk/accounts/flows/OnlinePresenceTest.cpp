// The logged-in player's presence connection as the game runs it: the player's queue asked of the
// loopback server when the login named none, and the linking page closing the connection when the
// player turns "Show when I am online" off. The presence server is the fake STOMP broker.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/http/URLConnection.h"
#include "sdk/accounts/flows/GWLinkSocialNetworksController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/presence/GWPresenceService.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"
#include "tests/support/FakeStompBroker.h"
#include "tests/support/TestCertificate.h"

namespace gw::testing {
namespace {

class OnlinePresenceTest : public AccountFlowTest {
protected:
    void SetUp() override {
        AccountFlowTest::SetUp();
        startLoggedIn();
        certificate = test::makeTestCertificate(dataRoot());
        broker = std::make_unique<test::FakeStompBroker>(&certificate);
        GWSettings* settings = GWSettings::Instance();
        settings->setDefault("presence-host", "localhost");
        settings->setDefault("presence-port", std::to_string(broker->port()));
        settings->setDefault("presence-trusted-certificates", certificate.certificateFile.string());
        presence = GWPresenceService::sharedInstance();
        ASSERT_NE(presence, nullptr);
    }
    void TearDown() override {
        Gameweave::shutdown();
        broker.reset();
        AccountFlowTest::TearDown();
    }
    bool subscribed() {
        return runUntil([&] { return presence->httpPipeAvailable(); });
    }
    // Whether the server has answered `count` requests to `path` and the client has read the answers.
    bool answered(const std::string& path, size_t count) {
        return runUntil([&] { return requestsTo(path) == count && URLConnection::runningOnThisThread() == 0; });
    }
    std::string playerQueue() const { return "/queue/user." + GameweaveUserOptions::lastLoggedInUserId(); }

    test::TestCertificate certificate;
    std::unique_ptr<test::FakeStompBroker> broker;
    GWPresenceService* presence = nullptr;
};

// Without a queue the service asks the server for one, then connects to it; a failed request is
// tried again 15 s later.
TEST_F(OnlinePresenceTest, WithoutAQueueTheServiceAsksTheServerForOne) {
    presence->setPresenceQueue("");
    server->failures().set("presence/queue.xml", server::FailureRule::withStatus(500, "").once());
    // The retry is timed from the moment the service hears of the failure.
    bool failed = false;
    setLogSink([&](std::string_view line) {
        failed = failed || line == "GW[Presence]: Failed to load presence queue, retrying in 15 seconds";
    });
    presence->connect();
    const bool heard = runUntil([&] { return failed; });
    setLogSink(nullptr);
    ASSERT_TRUE(heard);
    EXPECT_EQ(presence->retriesAttempted(), 1);
    EXPECT_FALSE(presence->hasPresenceThread());
    EXPECT_EQ(presence->presenceQueue(), "");
    loop().advance(GWPresenceService::kRetryDelay - 1);
    EXPECT_EQ(presence->retriesAttempted(), 1);
    loop().advance(1);
    EXPECT_GE(presence->retriesAttempted(), 2) << "the retry came; its answer may have started the next attempt too";
    ASSERT_TRUE(subscribed());
    EXPECT_EQ(presence->retriesAttempted(), 3) << "the answer starts the next attempt";
    EXPECT_EQ(presence->presenceQueue(), playerQueue());
    EXPECT_EQ(requestsTo("presence/queue.xml"), 2u);
    ASSERT_TRUE(runUntil([&] { return broker->receivedCount() >= 2; }));
    EXPECT_NE(broker->received()[1].find("\ndestination:" + playerQueue() + "\n"), std::string::npos) << broker->received()[1];
}

// A player who turns "Show when I am online" off is off the presence server before the page is gone.
TEST_F(OnlinePresenceTest, TurningOnlineStatusOffOnTheLinkingPageClosesTheConnection) {
    defineSharingSettings();
    presence->connect();
    ASSERT_TRUE(subscribed());
    GameweaveUserOptions::setLoggedInUserSharesOnlineStatus(true);
    auto page = make<GWLinkSocialNetworksController>();
    GWIntroPresenter::presentAsDashboard(GWIntroPresenter::wrap(page));
    settle();
    EXPECT_TRUE(page->shareOnlineStatusSwitch()->isOn());
    ASSERT_TRUE(driver.flipSwitch(page->shareOnlineStatusSwitch()));
    ASSERT_TRUE(driver.pressButton("Continue"));
    EXPECT_FALSE(presence->isActive());
    ASSERT_TRUE(runUntil([&] { return !presence->hasPresenceThread(); }));
    ASSERT_TRUE(answered("users/@me/settings.xml", 1));
    EXPECT_EQ(storedSetting("presence"), "false");
    EXPECT_EQ(storedSetting("location"), "(default)");
}

}  // namespace
}  // namespace gw::testing
