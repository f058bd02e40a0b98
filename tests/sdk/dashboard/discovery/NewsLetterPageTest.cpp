// The newsletter page over the open dashboard against the loopback server: the switch shows what the
// server holds, a change is posted (or deleted) and read back, and a player without an e-mail address
// is sent to secure the account first and subscribed on the way back.

#include <gtest/gtest.h>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/dashboard/discovery/GWNewsLetterController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "tests/sdk/dashboard/discovery/DiscoveryFixture.h"

namespace gw::testing {
namespace {

class NewsLetterPageTest : public DiscoveryFixture {
protected:
    void SetUp() override {
        DiscoveryFixture::SetUp();
        startAndLogIn();
        openDashboard();
    }
    Ref<GWNewsLetterController> showNewsLetter() {
        Ref<ViewController> loaded = GWControllerLoader::load("NewsLetter", nullptr);
        Ref<GWNewsLetterController> page(dynamic_cast<GWNewsLetterController*>(loaded.get()));
        EXPECT_TRUE(page);
        push(page);
        EXPECT_TRUE(loop().runUntil([&] { return calls("GET") > readsBefore && !loading(); }));
        readsBefore = calls("GET");
        return page;
    }
    // Requests to the running game's subscription, whatever id the game has at the server.
    int calls(const std::string& method) const {
        int n = 0;
        for (auto& r : server->requests()) n += r.method == method && r.path.ends_with("/news_letter_subscription.xml");
        return n;
    }
    bool subscribedAtServer() {
        return server->state()
            .database
            .queryRow("SELECT 1 FROM newsletter_subscriptions WHERE user_id = ?",
                      {std::stoll(GameweaveUserOptions::lastLoggedInUserId())})
            .has_value();
    }
    int readsBefore = 0;
};

TEST_F(NewsLetterPageTest, TheSwitchIsPostedAndReadBack) {
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(true);
    auto page = showNewsLetter();
    EXPECT_EQ(page->summaryLabel()->text(), "");  // landscape: no summary
    EXPECT_EQ(page->descriptionLabel()->text(),
              "Subscribe to email updates from the developer of Brainloaf.  Don't worry, your email address is stored "
              "securely and won't be shared with any third parties.");
    EXPECT_FALSE(page->subscriptionSwitch()->isOn());  // an empty answer: not subscribed

    ASSERT_TRUE(driver.tap(page->subscriptionSwitch()));
    EXPECT_TRUE(loading());
    ASSERT_TRUE(loop().runUntil([&] { return calls("POST") == 1 && !loading(); }));
    EXPECT_TRUE(subscribedAtServer());
    EXPECT_TRUE(page->subscriptionSwitch()->isOn());

    // A page shown again reads the subscription back.
    stack()->popViewController(false);
    loop().advance(0.6);
    auto again = showNewsLetter();
    EXPECT_TRUE(again->subscriptionSwitch()->isOn());

    ASSERT_TRUE(driver.tap(again->subscriptionSwitch()));
    ASSERT_TRUE(loop().runUntil([&] { return calls("DELETE") == 1 && !loading(); }));
    EXPECT_FALSE(subscribedAtServer());
    EXPECT_FALSE(again->subscriptionSwitch()->isOn());
}

TEST_F(NewsLetterPageTest, WithoutAnEmailAddressThePlayerSecuresTheAccountAndIsSubscribedOnReturn) {
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(false);
    auto page = showNewsLetter();
    ASSERT_TRUE(driver.tap(page->subscriptionSwitch()));
    EXPECT_FALSE(page->subscriptionSwitch()->isOn());
    loop().advance(0.6);
    auto* sheet = dynamic_cast<ActionSheet*>(PopupPresenter::popups().empty() ? nullptr : PopupPresenter::popups().back());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "To subscribe you must first enable account retrieval with an e-mail and password.");
    EXPECT_EQ(calls("POST"), 0);

    ASSERT_TRUE(driver.pressButton("Enable Account Retrieval"));
    loop().advance(0.6);
    auto* secure = dynamic_cast<RecordingAccountPage*>(stack()->topViewController());
    ASSERT_TRUE(secure);
    EXPECT_EQ(secure->className(), "GWHttpCredentialsCreateController");
    EXPECT_EQ(secure->setters, std::vector<std::string>{"setAddingAdditionalCredential=YES"});
    EXPECT_TRUE(page->securingAccount());

    // The player secured the account and comes back.
    GameweaveUserOptions::setLoggedInUserHasHttpBasicCredential(true);
    stack()->popViewController(false);
    ASSERT_TRUE(loop().runUntil([&] { return calls("POST") == 1 && !loading(); }));
    EXPECT_TRUE(subscribedAtServer());
    EXPECT_TRUE(page->subscriptionSwitch()->isOn());
    EXPECT_FALSE(page->securingAccount());
}

}  // namespace
}  // namespace gw::testing
