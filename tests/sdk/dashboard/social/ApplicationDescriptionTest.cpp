// A game's description page in the real web view against the loopback server: the signed request
// with the placement it was opened from, the server's texts shown as text, and the failure page for
// a game the server does not know gets the server's page saying so.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Application.h"
#include "sdk/dashboard/social/GWSocialClasses.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/announcements/GWApplicationDescriptionController.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "server/gameweave/ServerState.h"
#include "tests/sdk/dashboard/web/WebPageFixture.h"

namespace gw::testing {
namespace {

class ApplicationDescriptionTest : public WebPageFixture {
protected:
    void SetUp() override {
        WebPageFixture::SetUp();
        registerDashboardSocialClasses();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        gameweave->state().database.execute(
            "INSERT INTO applications (id, name, short_name, price, description_brief, description_extended) "
            "VALUES (77, 'Cops & <b>Zombies</b>', 'Cops', '$0.99', 'Hold the board.', 'Twelve cops, one king.')");
    }
    // Shows the description of `id` opened from `placement` and waits until it has loaded.
    Ref<GWApplicationDescriptionController> open(const std::string& id, const std::string& placement) {
        auto page = GWApplicationDescriptionController::applicationDescriptionForId(id, placement);
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        show(page);
        const std::string path = "client_applications/" + id + "/application_descriptions.iphone";
        EXPECT_TRUE(settle([&] {
            const auto served = servedPaths();
            return std::find(served.begin(), served.end(), path) != served.end() && !page->loadingView()->isAnimating() &&
                   eval(page.get(), "document.readyState") == "complete" && !eval(page.get(), "document.body.textContent").empty();
        }));
        return page;
    }
    std::string eval(GWApplicationDescriptionController* page, const std::string& script) {
        return page->webView()->stringByEvaluatingJavaScriptFromString(script);
    }
};

TEST_F(ApplicationDescriptionTest, TheGamesPageIsAskedForWithItsPlacementAndShowsItsTexts) {
    auto page = open("77", "announcementDetailBuy");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "Info");
    const std::string path = "client_applications/77/application_descriptions.iphone";
    EXPECT_TRUE(servedSigned(path));
    bool found = false;
    for (const auto& r : gameweave->requests()) {
        if (r.path != path) continue;
        found = true;
        EXPECT_EQ(r.params.get("app_banner_placement"), "announcementDetailBuy");
        EXPECT_EQ(r.params.get("landscape"), "1");
    }
    EXPECT_TRUE(found);
    // The name is text, not markup.
    EXPECT_EQ(eval(page.get(), "document.getElementById('name').textContent"), "Cops & <b>Zombies</b>");
    EXPECT_EQ(eval(page.get(), "document.getElementById('extended').textContent"), "Twelve cops, one king.");
    EXPECT_EQ(eval(page.get(), "document.getElementById('placement').textContent"), "Seen in an announcement");
}

// A placement is the dashboard's tag for counting where games are found: the page tells it in words
// or not at all, never as the tag.
TEST_F(ApplicationDescriptionTest, APlacementTagIsToldInWordsOrNotAtAll) {
    gameweave->state().database.execute("INSERT INTO discovery_items (page, position, kind, title, target_action, "
                                        "target_title) VALUES ('index', 1, 'category', 'Strategy', 'strategy', 'Strategy')");
    const struct {
        const char* placement;
        const char* shown;  // null: no line
    } cases[] = {
        {"playedGameController__1", "Seen in Games"},
        {"playedGameController_strategy_2", "Seen in Strategy"},
        {"someInternalTag_3", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        auto page = open("77", c.placement);
        ASSERT_TRUE(page);
        EXPECT_EQ(eval(page.get(), "(document.getElementById('placement') || {textContent: 'none'}).textContent"),
                  c.shown ? c.shown : "none");
        EXPECT_EQ(eval(page.get(), "document.body.textContent.indexOf('" + std::string(c.placement) + "')"), "-1");
    }
}

TEST_F(ApplicationDescriptionTest, WithoutAPlacementNoneIsSentAndAnUnknownGameIsSaidToBeMissing) {
    auto page = open("404404", "");
    ASSERT_TRUE(page);
    for (const auto& r : gameweave->requests()) {
        if (r.path == "client_applications/404404/application_descriptions.iphone") {
            EXPECT_FALSE(r.params.has("app_banner_placement"));
        }
    }
    EXPECT_EQ(eval(page.get(), "document.getElementById('name') === null"), "true");
    EXPECT_EQ(eval(page.get(), "document.getElementById('missing').textContent"), "This game is not in the catalogue.");
}

TEST_F(ApplicationDescriptionTest, PagesOpenItByNameWithItsParameters) {
    registerDashboardSocialClasses();
    Ref<ViewController> made = GWControllerLoader::loadWithParamsDictionary(
        "ApplicationDescription", Value::dict({{"resourceId", "77"}, {"appBannerPlacement", "chatRoomChatMessageCell"}}), nullptr);
    auto* page = dynamic_cast<GWApplicationDescriptionController*>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->resourceId(), "77");
    EXPECT_EQ(page->appBannerPlacement(), "chatRoomChatMessageCell");
}

}  // namespace
}  // namespace gw::testing
