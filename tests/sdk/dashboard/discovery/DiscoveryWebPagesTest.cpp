// The discovery area's server pages in the real web view against the loopback server: a news item,
// the developer's other games (asked for with the running game's id, each linking to its store page)
// and help; a news item the server no longer has gets its page saying so.

#include <gtest/gtest.h>

#include <algorithm>

#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryWebPages.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "server/gameweave/ServerState.h"
#include "tests/sdk/dashboard/web/WebPageFixture.h"

namespace gw::testing {
namespace {

// Runs each page as game 77 against rows added to the server's database, so what the tests read
// back through the page's script has travelled through the server and the web view.
class DiscoveryWebPagesTest : public WebPageFixture {
protected:
    void SetUp() override {
        WebPageFixture::SetUp();
        registerDashboardDiscoveryClasses();
        auto& db = gameweave->state().database;
        // Games 77 and 78 share developer 5, while 79 belongs to developer 6. With 77 running, the
        // list of other games must therefore leave out both 77 itself and 79, and show 78 alone.
        for (const char* row : {"(77, 'Cops & <b>Zombies</b>', 'Cops', 5, 'Hold the board.')", "(78, 'Tidepool', 'Tide', 5, 'Twenty tides.')",
                                "(79, 'Elsewhere', 'Else', 6, 'Not his.')"})
            db.execute(std::string("INSERT INTO applications (id, name, short_name, developer_id, description_brief) VALUES ") + row);
        // The angle brackets in the story are deliberate: put into the page as markup, <trades>
        // would become an element and vanish from textContent.
        db.execute(
            "INSERT INTO discovery_items (page, position, kind, title, subtext, secondary_text) VALUES "
            "('index', 1, 'news_item', 'Tidepool 2.4', 'Twenty new tides', 'A lighthouse keeper <trades> secrets.')");
        // The database assigns the id, so it is read back for the tests to build their paths from.
        newsId = server::ServerDatabase::integerAt(*db.queryRow("SELECT id FROM discovery_items WHERE kind = 'news_item'"), 0);
        GameweaveUserOptions::setClientApplicationId("77");
    }
    void TearDown() override {
        // The application id is static state and would otherwise carry over into later tests.
        GameweaveUserOptions::setClientApplicationId("");
        WebPageFixture::TearDown();
    }
    // Shows `page` and waits until `path` has been served and the page has loaded.
    void open(const Ref<GWWebViewController>& page, const std::string& path) {
        show(page);
        // A served path alone is not enough, since the web view may still be parsing the answer.
        // The spinner must have stopped, the document must be complete, and its body must have
        // text, because a blank document can be complete too.
        EXPECT_TRUE(settle([&] {
            const auto served = servedPaths();
            return std::find(served.begin(), served.end(), path) != served.end() && !page->loadingView()->isAnimating() &&
                   eval(page.get(), "document.readyState") == "complete" && !eval(page.get(), "document.body.textContent").empty();
        }));
    }
    // Results come back as strings, so a count is compared with "1" and not with a number.
    std::string eval(GWWebViewController* page, const std::string& script) {
        return page->webView()->stringByEvaluatingJavaScriptFromString(script);
    }
    // Only the id is filled in, so any title or story the page shows must have come from the
    // server.
    Ref<GWGameDiscoveryNewsItem> item(int64_t id) {
        auto news = make<GWGameDiscoveryNewsItem>();
        news->setResourceId(std::to_string(id));
        return news;
    }
    int64_t newsId = 0;
};

TEST_F(DiscoveryWebPagesTest, ANewsItemShowsItsStoryAsText) {
    auto page = make<GWGameDiscoveryNewsItemController>();
    page->setNewsItem(item(newsId));
    const std::string path = "game_discovery_news_items/" + std::to_string(newsId) + ".iphone";
    open(page, path);
    EXPECT_EQ(page->title(), "News");
    EXPECT_TRUE(servedSigned(path));
    EXPECT_EQ(eval(page.get(), "document.getElementById('title').textContent"), "Tidepool 2.4");
    EXPECT_EQ(eval(page.get(), "document.getElementById('story').textContent"), "A lighthouse keeper <trades> secrets.");

    auto gone = make<GWGameDiscoveryNewsItemController>();
    gone->setNewsItem(item(newsId + 1000));
    // No such row was added, yet the path must still be served with a body that has text, or
    // open() would not settle. With newsId 1 the path asks for item 1001.
    open(gone, "game_discovery_news_items/" + std::to_string(newsId + 1000) + ".iphone");
    EXPECT_EQ(eval(gone.get(), "document.getElementById('missing').textContent"), "This news item is no longer available.");
}

TEST_F(DiscoveryWebPagesTest, TheDevelopersOtherGamesLinkToTheirStorePages) {
    auto page = make<GWFeaturedGamesController>();
    open(page, "featured_apps_by_dev.iphone");
    EXPECT_EQ(page->title(), "Featured Games");
    bool asked = false;
    // Stays false if the path was never requested; after several requests the last one decides.
    for (const auto& r : gameweave->requests())
        if (r.path == "featured_apps_by_dev.iphone") asked = r.params.get("client_application_id") == std::optional<std::string>("77");
    EXPECT_TRUE(asked);
    // His other game only, as a link the dashboard turns into its description page.
    EXPECT_EQ(eval(page.get(), "document.querySelectorAll('a.game').length"), "1");
    // The link ends in the listed game's id, 78, not that of the running game.
    EXPECT_EQ(eval(page.get(), "document.getElementById('game78').getAttribute('href')"), "gameweave:ipurchase?78");
}

TEST_F(DiscoveryWebPagesTest, HelpIsOpenedByName) {
    // Loading by name relies on the classes registered in SetUp. The cast gives null for a page of
    // another class, and the assertion then ends the test before the page is used.
    Ref<ViewController> made = GWControllerLoader::load("Help", nullptr);
    auto page = dynamicRefCast<GWHelpController>(made);
    ASSERT_TRUE(page);
    open(page, "help.iphone");
    EXPECT_EQ(page->title(), "Help");
    EXPECT_TRUE(servedSigned("help.iphone"));
}

}  // namespace
}  // namespace gw::testing
