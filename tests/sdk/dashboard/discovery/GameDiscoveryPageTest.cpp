// The "Games" tab's page over the open dashboard against the loopback server's world: the categories
// with the news item and the image link among them and the footer below, what each row opens, the
// empty index, the image link's targets, and the category row's layout in both orientations.

#include <gtest/gtest.h>

#include "sdk/dashboard/discovery/GWGameDiscoveryCells.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryController.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryWebPages.h"
#include "sdk/dashboard/social/announcements/GWApplicationDescriptionController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/services/social/GWGameDiscovery.h"
#include "sdk/ui/tables/GWTableCellBackgroundView.h"
#include "tests/sdk/dashboard/discovery/DiscoveryFixture.h"

namespace gw::testing {
namespace {

class GameDiscoveryPageTest : public DiscoveryFixture {
protected:
    void SetUp() override {
        DiscoveryFixture::SetUp();
        startAndLogIn();
        openDashboard();
    }
    // Shows the page; waits for its rows unless the index is `empty`.
    Ref<GWGameDiscoveryController> showDiscovery(bool empty = false) {
        auto page = dynamicRefCast<GWGameDiscoveryController>(GWControllerLoader::load("GameDiscovery", nullptr));
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        push(page);
        EXPECT_TRUE(loop().runUntil([&] {
            return empty ? driver.findByText("No game categories were found. This is probably an error.") != nullptr
                         : page->sections().has_value() && !page->sections()->empty();
        }));
        return page;
    }
    TableViewCell* cellAt(GWGameDiscoveryController* page, int row) {
        TableView* table = page->tableView();
        table->scrollToRowAtIndexPath({0, row}, TableView::ScrollPosition::None, false);
        return table->cellForRowAtIndexPath({0, row});
    }
    // Taps the row as the player does and answers the page it opened (null: none).
    ViewController* tapRow(GWGameDiscoveryController* page, int row) {
        ViewController* before = stack()->topViewController();
        TableViewCell* cell = cellAt(page, row);
        if (!cell || !driver.tap(cell)) return nullptr;
        loop().advance(0.6);
        ViewController* top = stack()->topViewController();
        return top == before ? nullptr : top;
    }
    void back() {
        stack()->popViewController(false);
        loop().advance(0.6);
    }
};

TEST_F(GameDiscoveryPageTest, TheCategoriesWithNewsAnImageLinkAndTheFooter) {
    auto page = showDiscovery();
    ASSERT_TRUE(page);
    auto asked = lastRequestTo("GET", "game_discovery_categories");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->params.get("page"), "1");
    EXPECT_EQ(page->scope(), 2);
    EXPECT_EQ(page->targetDiscoveryPageName(), "");

    // The world's index: the image link, four categories and a news item, with no leading row.
    // (and the list's closing row: nothing more to load)
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 7);
    EXPECT_TRUE(dynamic_cast<GWGameDiscoveryImageHyperlinkCell*>(cellAt(page.get(), 0)));
    const char* names[] = {"Puzzles", "Strategy", "Action", "Friends Play"};
    for (int row = 1; row <= 4; ++row) {
        auto* category = dynamic_cast<GWGameDiscoveryCategoryCell*>(cellAt(page.get(), row));
        ASSERT_TRUE(category) << row;
        EXPECT_EQ(category->nameLabel()->text(), names[row - 1]);
        EXPECT_TRUE(category->disclosureView()->image());
    }
    auto* strategy = dynamic_cast<GWGameDiscoveryCategoryCell*>(cellAt(page.get(), 2));
    EXPECT_EQ(strategy->subtextLabel()->text(), "Think three moves ahead");
    EXPECT_EQ(strategy->secondaryTextLabel()->text(), "4 games");
    auto* news = dynamic_cast<GWGameDiscoveryNewsItemCell*>(cellAt(page.get(), 5));
    ASSERT_TRUE(news);
    EXPECT_EQ(news->titleLabel()->text(), "Tidepool Tactics 2.4");
    EXPECT_EQ(news->subtitleLabel()->text(), "A new campaign of twenty tides");

    View* footer = page->tableView()->tableFooterView();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->frame().height(), GWGameDiscoveryController::kFooterHeight);
    EXPECT_EQ(footer->frame().width(), page->tableView()->bounds().width());
    bool saysWhere = false;
    for (const Ref<View>& v : footer->subviews())
        if (auto* label = dynamic_cast<Label*>(v.get())) saysWhere = label->text().find("gameweave.com") != std::string::npos;
    EXPECT_TRUE(saysWhere);

    // Shown again, it is still the index (a pushed list of the same class may have changed nothing).
    page->setTargetDiscoveryPageName("strategy");
    page->viewWillAppear(false);
    EXPECT_EQ(page->targetDiscoveryPageName(), "");
    EXPECT_EQ(page->scope(), 2);
}

TEST_F(GameDiscoveryPageTest, EachRowOpensItsPage) {
    auto page = showDiscovery();
    ASSERT_TRUE(page);
    const int64_t newsId = server::ServerDatabase::integerAt(
        *server->state().database.queryRow("SELECT id FROM discovery_items WHERE kind = 'news_item'"), 0);
    struct Case {
        int row;
        const char* discoveryPage;  // a list of games, or null for the news page
        const char* title;
    } cases[] = {
        {0, "developers_picks", "Developer Picks"},  // the image link
        {2, "strategy", "Strategy"},
        {5, nullptr, "News"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ViewController* opened = tapRow(page.get(), c.row);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->title(), c.title);
        if (c.discoveryPage) {
            auto* list = dynamic_cast<GWPlayedGameController*>(opened);
            ASSERT_TRUE(list);
            EXPECT_EQ(list->targetDiscoveryPageName(), c.discoveryPage);
            EXPECT_EQ(list->scope(), 2);
        } else {
            auto* story = dynamic_cast<GWGameDiscoveryNewsItemController*>(opened);
            ASSERT_TRUE(story);
            EXPECT_EQ(story->getAction(), "game_discovery_news_items/" + std::to_string(newsId) + ".iphone");
        }
        back();
    }
}

TEST_F(GameDiscoveryPageTest, AnEmptyIndexSaysSoWithoutTheFooter) {
    sql("DELETE FROM discovery_items WHERE page = 'index'");
    auto page = showDiscovery(true);
    ASSERT_TRUE(page);
    EXPECT_TRUE(lastRequestTo("GET", "game_discovery_categories"));
    // The message stands where the footer would.
    View* footer = page->tableView()->tableFooterView();
    EXPECT_TRUE(footer && footer->frame().height() != GWGameDiscoveryController::kFooterHeight);
}

// The image link on its own: what a tap opens for each kind of link.
TEST_F(GameDiscoveryPageTest, AnImageLinkOpensAStorePageOrAListAndNothingElse) {
    auto cell = dynamicRefCast<GWGameDiscoveryImageHyperlinkCell>(GWControllerLoader::loadCell("GameDiscoveryImageHyperlink", nullptr));
    ASSERT_TRUE(cell);
    auto link = [](const std::string& store, const std::string& action) {
        auto l = make<GWGameDiscoveryImageHyperlink>();
        l->setTargetApplicationIPurchaseId(store);
        l->setTargetDiscoveryActionName(action);
        l->setTargetDiscoveryPageTitle("Puzzles");
        l->setAppBannerPlacement("top");
        return l;
    };
    NavigationController* nav = stack();
    const size_t depth = nav->viewControllers().size();
    cell->onCellWasClicked(nav);  // no link yet
    cell->changeResource(link("", ""));
    cell->onCellWasClicked(nav);  // neither a store link nor a category link
    EXPECT_EQ(nav->viewControllers().size(), depth);

    cell->changeResource(link("1004", ""));
    cell->onCellWasClicked(nav);
    loop().advance(0.6);
    auto* description = dynamic_cast<GWApplicationDescriptionController*>(nav->topViewController());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->resourceId(), "1004");
    EXPECT_EQ(description->appBannerPlacement(), "gameDiscoveryImageHyperlink_top");
    back();

    cell->changeResource(link("", "puzzles"));
    cell->onCellWasClicked(nav);
    loop().advance(0.6);
    auto* list = dynamic_cast<GWPlayedGameController*>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->targetDiscoveryPageName(), "puzzles");
    EXPECT_EQ(list->title(), "Puzzles");
}

// The row on its own, with the dashboard closed so that its orientation may change.
class CategoryRowLayout : public DiscoveryFixture {
protected:
    void SetUp() override {
        DiscoveryFixture::SetUp();
        startAndLogIn();
    }
};

TEST_F(CategoryRowLayout, ItsIconWidthsFollowTheOrientationAndInPortraitItsTextsStartAt137) {
    const int orientation = GameweaveSession::getDashboardOrientation();
    for (int o : {1, 3}) {
        SCOPED_TRACE(o);
        Gameweave::setDashboardOrientation(o);
        auto cell = dynamicRefCast<GWGameDiscoveryCategoryCell>(GWControllerLoader::loadCell("GameDiscoveryCategory", nullptr));
        ASSERT_TRUE(cell);
        // Wherever the texts stood before, in portrait they start at x = 137; landscape keeps them.
        View* texts = cell->textContentView();
        texts->setFrame(Rect(200, 3, 90, 40));
        cell->configureSelfAsLeading(false, false, false);
        const bool landscape = o == 3;
        EXPECT_EQ(cell->iconFrame()->frame().width(), landscape ? 164 : 118);
        EXPECT_EQ(cell->iconView()->frame().width(), landscape ? 150 : 104);
        EXPECT_EQ(texts->frame(), landscape ? Rect(200, 3, 90, 40) : Rect(137, 0, 143, cell->bounds().height()));
        EXPECT_EQ(cell->disclosureView()->frame().x(), cell->bounds().width() - 22);
        EXPECT_TRUE(dynamic_cast<GWTableCellBackgroundView*>(cell->backgroundView()));
    }
    Gameweave::setDashboardOrientation(orientation);
}

}  // namespace
}  // namespace gw::testing
