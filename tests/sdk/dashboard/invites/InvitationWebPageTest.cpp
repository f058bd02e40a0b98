// A received invitation's page in the real web view against the loopback server: what the server's
// page shows, "Ignore" ignoring the invitation on the server and bringing the player back to the list
// (which then reloads), and another player's invitation refused.

#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/ScreenBridge.h"
#include "sdk/dashboard/invites/GWInvitationsController.h"
#include "sdk/dashboard/invites/GWInviteClasses.h"
#include "sdk/dashboard/invites/GWViewInviteController.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/sdk/dashboard/web/WebPageFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"

namespace gw::testing {
namespace {

class InvitationWebPageTest : public WebPageFixture {
protected:
    void SetUp() override {
        WebPageFixture::SetUp();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        registerDashboardInviteClasses();
        me = value("SELECT MAX(id) FROM users");
        server::SocialWorld::seed(gameweave->state());
        sender = value("SELECT MIN(id) FROM users WHERE id != " + std::to_string(me));
        invite = insertInvite(sender, me, "Bring <snacks> & dice");
    }
    int64_t value(const std::string& query) {
        auto row = gameweave->state().database.queryRow(query);
        return row ? server::ServerDatabase::integerAt(*row, 0) : 0;
    }
    int64_t insertInvite(int64_t from, int64_t to, const std::string& message) {
        return gameweave->state().database.execute(
            "INSERT INTO invites (definition_id, sender_id, receiver_id, channel, user_message, created_at) "
            "SELECT id, ?, ?, 'network', ?, 0 FROM invite_definitions WHERE is_primary != 0",
            {from, to, message});
    }
    std::string eval(GWViewInviteController* page, const std::string& script) {
        return page->webView()->stringByEvaluatingJavaScriptFromString(script);
    }
    // The invitation's page pushed over the invitations list, loaded.
    Ref<GWViewInviteController> open(int64_t id) {
        list = make<GWInvitationsController>();
        show(list);
        auto page = GWViewInviteController::viewInviteControllerWithInviteId(std::to_string(id));
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        nav->pushViewController(page, false);
        EXPECT_TRUE(settle([&] {
            return !page->loadingView()->isAnimating() && eval(page.get(), "document.readyState") == "complete" &&
                   !eval(page.get(), "document.body.textContent").empty();
        }));
        return page;
    }

    int64_t me = 0, sender = 0, invite = 0;
    Ref<GWInvitationsController> list;
};

TEST_F(InvitationWebPageTest, IgnoringOnThePageIgnoresOnTheServerAndReturnsToTheList) {
    auto page = open(invite);
    ASSERT_TRUE(page);
    EXPECT_TRUE(servedSigned("client_webviews/invites/" + std::to_string(invite)));
    EXPECT_EQ(eval(page.get(), "document.getElementById('game').textContent"), "Brainloaf");
    EXPECT_EQ(eval(page.get(), "document.getElementById('message').textContent"), "\u201cBring <snacks> & dice\u201d");
    EXPECT_EQ(value("SELECT viewed FROM invites WHERE id = " + std::to_string(invite)), 1);

    eval(page.get(), "document.getElementById('ignore').click()");
    ASSERT_TRUE(settle([&] { return nav->topViewController() == list.get(); }));
    loop().advance(1);
    EXPECT_TRUE(servedSigned("client_webviews/invites/" + std::to_string(invite) + "/ignore"));
    auto state = gameweave->state().database.queryRow("SELECT state FROM invites WHERE id = ?", {invite});
    ASSERT_TRUE(state);
    EXPECT_EQ(server::ServerDatabase::textAt(*state, 0), "ignored");
    EXPECT_TRUE(list->reloadOnWillAppear());
}

TEST_F(InvitationWebPageTest, ThePageAsThePlayerSeesIt) {
    std::string error;
    std::unique_ptr<DrawingSurface> surface = test::openSoftwareSurface(&error);
    ASSERT_TRUE(surface) << error;
    ScreenBridge bridge(*surface);
    // As in the game, the page lies in the dashboard, which covers the game: no banner tells its load.
    host.fullScreen = true;
    auto page = open(invite);
    ASSERT_TRUE(page);
    loop().advance(1);
    // The first frame sizes the page to the view at the compositor's scale; then the engine draws
    // the page with its own background.
    test::clearedFrame(*surface, 0.2f, 0.45f, 0.3f);
    ASSERT_TRUE(settle([&] {
        Ref<Picture> shot = page->webView()->snapshot();
        return shot && shot->width() > 10 && shot->pixel(4, 4)[1] > 200;
    }));
    EXPECT_TRUE(test::matchesGolden(test::clearedFrame(*surface, 0.2f, 0.45f, 0.3f), "sdk/dashboard/invites/golden/invitation.png", 8));
}

TEST_F(InvitationWebPageTest, AnotherPlayersInvitationIsNotShown) {
    const int64_t theirs = insertInvite(me, sender, "not for you");
    auto page = open(theirs);
    ASSERT_TRUE(page);
    EXPECT_EQ(eval(page.get(), "document.getElementById('game') === null"), "true");
    EXPECT_EQ(eval(page.get(), "document.getElementById('ignore') === null"), "true");
    EXPECT_EQ(value("SELECT viewed FROM invites WHERE id = " + std::to_string(theirs)), 0);
}

}  // namespace
}  // namespace gw::testing
