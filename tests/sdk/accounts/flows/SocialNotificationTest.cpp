// The question before a social notification is posted: asked only when a linked network may post,
// answered yes or no with and without remembering, the post reaching the server only on yes.

#include "platform/foundation/UserDefaults.h"
#include "sdk/accounts/flows/GWSocialNotificationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/social/GWSocialNotificationApi.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "server/gameweave/ServerSettings.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"
#include "tests/support/GoldenImage.h"

namespace gw::testing {
namespace {

// Names under .invalid never resolve, so the picture's download is bound to fail on any machine
// and the page looks the same everywhere.
constexpr const char* kImageUrl = "http://images.gameweave.invalid/notifications/mayor_escapes.png";

// The fixture is itself the notification delegate: each callback raises lookedAt, which send()
// waits on, and question() then shows whether the player is being asked.
class SocialNotificationTest : public AccountFlowTest, public GWSocialNotificationApiDelegate {
protected:
    void SetUp() override {
        AccountFlowTest::SetUp();
        GWDashboardPresentation::install();
        startLoggedIn();
        me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
        // Ties the name the game sends to an address, under the application id the client uses.
        // The client sends only "mayor_escapes" and must get kImageUrl back from the server.
        server->state().database.execute(
            "INSERT INTO notification_images (application_id, name, url) VALUES (?, 'mayor_escapes', ?)",
            {server->state().settings.integer(server::ServerSettings::kClientApplicationId), std::string(kImageUrl)});
        // The delegate is this very object, so it has to be taken back in TearDown before the
        // fixture is destroyed.
        GWSocialNotificationApi::setDelegate(this);
    }
    void TearDown() override {
        GWSocialNotificationApi::setDelegate(nullptr);
        // The dashboard is destroyed while its shell is still installed; after the next line there
        // is no shell from this test to ask.
        GameweaveHost::shell().destroyDashboard();
        GameweaveHost::Shell::install(nullptr);
        AccountFlowTest::TearDown();
    }
    // Links `type` to the player; `mayPost`: the network granted the permission to post for the player.
    void link(const std::string& type, const std::string& identifier, bool mayPost) {
        auto credential = server->state().credentials.add(me, type, identifier, "secret-pass");
        // A fatal failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(credential);
        if (mayPost) server->state().credentials.setExtended(credential->id, true);
    }
    // Sends a notification as the game does and waits until the player's networks were looked at.
    void send() {
        // Read before sending, so a callback that comes within the call itself still counts. On a
        // second send, for example, before is 1 and the wait ends at 2.
        int before = lookedAt;
        GWSocialNotificationApi::sendWithText("The mayor escaped the horde!", "mayor_escapes");
        ASSERT_TRUE(runUntil([&] { return lookedAt > before; }));
        settle();
    }
    // Arrives even when no network may post and nothing is sent, which is why send() can wait for
    // it in every test.
    void didSendSocialNotificaiton() override { ++lookedAt; }
    GWSocialNotificationController* question() const {
        // Null both when the shell shows nothing and when it shows some other page.
        return dynamic_cast<GWSocialNotificationController*>(GameweaveHost::shell().contentController());
    }
    // Read from the server's table, so it shows what was really posted for this player and not
    // what the client meant to send.
    std::vector<std::string> postedMessages() {
        std::vector<std::string> messages;
        for (const auto& row : server->state().database.query("SELECT message FROM social_notifications WHERE user_id = ?", {me}))
            messages.push_back(server::ServerDatabase::textAt(row, 0));
        return messages;
    }
    // Read straight from the stored defaults, under the literal key, so a change of key would be
    // noticed here.
    bool remembered() const { return UserDefaults::standard().boolForKey("GameweaveUserOptionUserHasRememberedChoiceForNotifications"); }
    bool allows() const { return UserDefaults::standard().boolForKey("GameweaveUserOptionUserAllowsNotifications"); }

    int64_t me = 0;
    int lookedAt = 0;
};

TEST_F(SocialNotificationTest, NothingIsAskedWhileNoLinkedNetworkMayPost) {
    link("plazaconnect", "7001", false);
    send();
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(postedMessages().empty());
}

TEST_F(SocialNotificationTest, PublishingWithTheChoiceRememberedPostsThisAndLaterNotifications) {
    // Only Plaza may post here, which is enough for the question to be asked, yet Twitter gets its
    // icon too.
    link("plazaconnect", "7001", true);
    link("twitter", "patweets", false);
    send();
    GWSocialNotificationController* page = question();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->notificationText()->text(), "The mayor escaped the horde!");
    EXPECT_FALSE(page->networkIcon(0)->isHidden());
    EXPECT_FALSE(page->networkIcon(1)->isHidden()) << "one icon a linked network";
    // The page opens before the server has answered with the address, so it is empty at first.
    EXPECT_TRUE(runUntil([&] { return !page->socialNotification()->imageUrl().empty(); }));
    EXPECT_EQ(page->socialNotification()->imageUrl(), kImageUrl) << "the image's address is asked of the server by its name";
    // The picture is drawn once its download has ended (here in failure: no such host), so it does not
    // depend on when the lookup fails.
    EXPECT_TRUE(runUntil([&] { return !page->notificationImage()->isDownloading(); }));
    settle();
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/accounts/flows/golden/social_notification.png", 2));
    EXPECT_TRUE(postedMessages().empty()) << "nothing goes out before the player answers";

    // The switch has to be flipped before the button, because the answer closes the page.
    ASSERT_TRUE(driver.flipSwitch(page->rememberSwitch()));
    ASSERT_TRUE(driver.pressButton("Publish"));
    ASSERT_TRUE(runUntil([&] { return !postedMessages().empty(); }));
    settle();
    EXPECT_EQ(postedMessages(), std::vector<std::string>{"The mayor escaped the horde!"});
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(remembered());
    EXPECT_TRUE(allows());

    send();
    // The count goes from 1 to 2 with no button pressed, so the stored yes alone let the second
    // one out.
    ASSERT_TRUE(runUntil([&] { return postedMessages().size() == 2; }));
    EXPECT_EQ(question(), nullptr) << "a remembered yes is not asked again";
}

TEST_F(SocialNotificationTest, DecliningPostsNothingAndIsStoredOnlyWhenRemembered) {
    link("plazaconnect", "7001", true);
    // The order matters: a remembered no in the first round would keep the second round's question
    // from appearing.
    for (bool remember : {false, true}) {
        SCOPED_TRACE(remember ? "remembered" : "not remembered");
        send();
        GWSocialNotificationController* page = question();
        ASSERT_NE(page, nullptr);
        if (remember) {
            ASSERT_TRUE(driver.flipSwitch(page->rememberSwitch()));
        }
        ASSERT_TRUE(driver.pressButton("Don't Publish"));
        settle();
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(remembered(), remember);
        // Holds in both rounds; only remembered() tells a no for this once from a lasting one.
        EXPECT_FALSE(allows());
    }
    send();
    EXPECT_EQ(question(), nullptr) << "a remembered no is not asked again";
    EXPECT_TRUE(postedMessages().empty());
}

TEST_F(SocialNotificationTest, AThirdNetworkIconIsIgnored) {
    // Loaded without being presented; this reference is what keeps the page alive, as the pointer
    // below is only borrowed.
    Ref<ViewController> loaded = GWControllerLoader::load("SocialNotification", nullptr);
    auto* page = dynamic_cast<GWSocialNotificationController*>(loaded.get());
    ASSERT_NE(page, nullptr);
    Ref<Picture> plaza = GWImageLoader::loadImage("GWPlazaIcon.png");
    Ref<Picture> twitter = GWImageLoader::loadImage("GWTwitterIcon.png");
    page->addSocialNetworkIcon(plaza);
    page->addSocialNetworkIcon(twitter);
    // Had the third icon pushed out the second, the last check would find the Plaza picture where
    // Twitter's belongs.
    page->addSocialNetworkIcon(plaza);
    EXPECT_EQ(page->networkIcon(0)->image(), plaza.get());
    EXPECT_EQ(page->networkIcon(1)->image(), twitter.get());
}

}  // namespace
}  // namespace gw::testing
