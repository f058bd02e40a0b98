// The achievement list against the loopback server: the player's achievements with their progress,
// the same compared with another player, and the rules of the two rows (secret texts, when the
// progress bar shows, how far the texts may grow).

#include <gtest/gtest.h>

#include <set>

#include "sdk/dashboard/game/GWAchievementCells.h"
#include "sdk/dashboard/game/GWAchievementListController.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/sdk/dashboard/game/GamePagesFixture.h"

namespace gw::testing {
namespace {

class AchievementPagesTest : public GamePagesFixture {
protected:
    void SetUp() override {
        GamePagesFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        server->state().achievements.define({550472, "Hard Cop", "Win as the cops", 20, 1});
        server->state().achievements.define({550482, "Survivor", "Keep ten zombies standing until the mayor falls", 10, 2});
        server->state().achievements.define({550492, "Town Hall", "Reach the town hall", 5, 3});
        login();
        ann = server->state().users.create("Ann").id;
        server->state().achievements.report(me, 550472, 100);
        server->state().achievements.report(me, 550482, 40);
        server->state().achievements.report(ann, 550482, 100);
    }
    Ref<GWAchievementListController> load() {
        Ref<ViewController> page = GWControllerLoader::load("AchievementList", nullptr);
        Ref<GWAchievementListController> list(dynamic_cast<GWAchievementListController*>(page.get()));
        list->setApplicationName("Brainloaf");
        list->setApplicationId("1");
        return list;
    }
    template <typename Cell>
    Cell* row(GWAchievementListController* list, int r) {
        TableView* table = list->tableView();
        table->scrollToRowAtIndexPath({0, r}, TableView::ScrollPosition::None, false);
        return dynamic_cast<Cell*>(table->cellForRowAtIndexPath({0, r}));
    }
    int64_t ann = 0;
};

TEST_F(AchievementPagesTest, ThePlayersAchievementsShowTheirProgress) {
    auto list = load();
    show(list, nullptr, [&] { list->postPushAchievementListController(); });
    ASSERT_TRUE(settle([&] { return list->sections().has_value(); }));
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 4);  // and the load-more row
    auto* unlocked = row<GWAchievementProgressionList>(list.get(), 0);
    ASSERT_TRUE(unlocked);
    EXPECT_EQ(unlocked->titleLabel()->text(), "Hard Cop");
    EXPECT_EQ(unlocked->gamerScoreLabel()->text(), "20");
    EXPECT_TRUE(unlocked->progressBar()->isHidden());
    auto* partly = row<GWAchievementProgressionList>(list.get(), 1);
    ASSERT_TRUE(partly);
    EXPECT_FALSE(partly->progressBar()->isHidden());
    EXPECT_EQ(partly->progressAmountBubbleLabel()->text(), "40%");
    partly->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(partly->progressBar()->frame().width(), partly->progressBackground()->frame().width() * 0.4);
    auto asked = lastRequestTo("client_applications/@me/achievement_definitions.xml");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->params.get("by_app"), "1");
    EXPECT_FALSE(asked->params.get("compared_to_user_id"));
}

TEST_F(AchievementPagesTest, ComparedWithAnotherPlayerEachRowShowsBothPlayers) {
    auto other = make<GWUser>();
    other->setResourceId(std::to_string(ann));
    auto list = load();
    show(list, other, [&] { list->postPushAchievementListController(); });
    ASSERT_TRUE(settle([&] { return list->sections().has_value(); }));
    EXPECT_EQ(lastRequestTo("client_applications/@me/achievement_definitions.xml")->params.get("compared_to_user_id"), std::to_string(ann));
    // The leading row names the game, then one row an achievement and the load-more row.
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 5);
    auto* survivor = row<GWAchievementCompareListCell>(list.get(), 2);
    ASSERT_TRUE(survivor);
    EXPECT_EQ(survivor->titleLabel()->text(), "Survivor");
    EXPECT_FALSE(survivor->secondIconContainer()->isHidden());
    // Ann unlocked it, the player did not: her mark without its picture, his locked icon.
    EXPECT_EQ(survivor->firstUnlockedIcon()->imageUrl(), "");
    EXPECT_EQ(survivor->gamerScoreContainer()->frame().maxX() + 5, survivor->secondIconContainer()->frame().minX());
    EXPECT_EQ(survivor->titleLabel()->frame().maxX() + 10, survivor->gamerScoreContainer()->frame().minX());
    EXPECT_GE(survivor->frame().height(), survivor->descriptionLabel()->frame().maxY() + 10);
}

// A new player in the seeded world finds the game's seven achievements, and the one he unlocks shows
// its picture from the server.
class SeededAchievementsTest : public GamePagesFixture {
protected:
    void SetUp() override {
        GamePagesFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        server::SocialWorld::seed(server->state());
        login();
    }
};

TEST_F(SeededAchievementsTest, TheGamesAchievementsAreListedAndAnUnlockedOneShowsItsPicture) {
    // Unlocked as the game unlocks it, and kept by the server.
    GWAchievementService::queueUpdateAchievement("550482", 100.0, false);
    GWAchievementService::submitQueuedUpadteAchievements({}, {});
    ASSERT_TRUE(settle([&] { return server->state().achievements.percent(me, 550482) == 100.0; }));
    Ref<ViewController> page = GWControllerLoader::load("AchievementList", nullptr);
    Ref<GWAchievementListController> list(dynamic_cast<GWAchievementListController*>(page.get()));
    list->setApplicationName("Brainloaf");
    list->setApplicationId("1");
    show(list, nullptr, [&] { list->postPushAchievementListController(); });
    ASSERT_TRUE(settle([&] { return list->sections().has_value(); }));
    TableView* table = list->tableView();
    ASSERT_GE(table->numberOfRowsInSection(0), 7);
    std::set<std::string> titles;
    int64_t gamerscore = 0;
    int unlockedRow = -1;
    for (int r = 0; r < 7; ++r) {
        table->scrollToRowAtIndexPath({0, r}, TableView::ScrollPosition::None, false);
        auto* cell = dynamic_cast<GWAchievementProgressionList*>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell) << r;
        titles.insert(cell->titleLabel()->text());
        gamerscore += std::stoll(cell->gamerScoreLabel()->text());
        if (cell->titleLabel()->text() == "Law and Order") unlockedRow = r;
    }
    EXPECT_EQ(titles.size(), 7u);
    EXPECT_EQ(gamerscore, 1000);
    // Cells are reused while scrolling: the unlocked row's cell is the one shown for it now.
    ASSERT_GE(unlockedRow, 0);
    table->scrollToRowAtIndexPath({0, unlockedRow}, TableView::ScrollPosition::None, false);
    auto* unlocked = dynamic_cast<GWAchievementProgressionList*>(table->cellForRowAtIndexPath({0, unlockedRow}));
    ASSERT_TRUE(unlocked);
    EXPECT_EQ(unlocked->unlockedIcon()->imageUrl(), server->baseUrl() + "images/achievements/550482.png");
    EXPECT_TRUE(settle([&] { return lastRequestTo("images/achievements/550482.png").has_value(); }));
    // The reply may land a while after the request; then the 64-pixel picture fades in over the
    // default one.
    EXPECT_TRUE(settle([&] { return !unlocked->unlockedIcon()->isDownloading(); }));
    loop().advance(1.0);
    ASSERT_TRUE(unlocked->unlockedIcon()->image());
    EXPECT_EQ(unlocked->unlockedIcon()->image()->size().width, 64);
}

class AchievementCellRules : public test::PlatformTest {};

TEST_F(AchievementCellRules, SecretTextsAndTheProgressBar) {
    struct Case {
        bool secret;
        double percent;
        const char* title;
        bool bar;
        const char* bubble;
    } cases[] = {
        {true, 0, "Secret", false, ""},       {true, 0.5, "Hard Cop", false, ""}, {false, 100, "Hard Cop", false, ""},
        {false, 1, "Hard Cop", true, "1%"},   {false, 99.9, "Hard Cop", true, "99%"},
    };
    for (const Case& c : cases) {
        auto a = make<GWAchievement>();
        a->setTitle("Hard Cop");
        a->setDescription(std::string(400, 'x'));
        a->setIsSecret(c.secret);
        a->setPercentComplete(c.percent);
        auto cell = make<GWAchievementProgressionList>();
        cell->initGWTableCellHelper("AchievementProgressionList");
        cell->changeResource(a);
        cell->layoutIfNeeded();
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(cell->titleLabel()->text(), c.title);
        EXPECT_EQ(!cell->progressBar()->isHidden(), c.bar);
        if (c.bar) {
            EXPECT_EQ(cell->progressAmountBubbleLabel()->text(), c.bubble);
        }
        EXPECT_LE(cell->titleLabel()->frame().height(), 19);
        EXPECT_LE(cell->descriptionLabel()->frame().height(), 27);
        // Without a bar the texts close up under the icon's top.
        if (!c.bar) {
            EXPECT_EQ(cell->descriptionLabel()->frame().minY(), cell->titleLabel()->frame().maxY());
        }

        auto compare = make<GWAchievementCompareListCell>();
        compare->initGWTableCellHelper("AchievementCompareList");
        compare->changeResource(a);
        EXPECT_EQ(compare->titleLabel()->text(), c.secret ? "Secret" : "Hard Cop");
        EXPECT_TRUE(compare->secondIconContainer()->isHidden());
    }
}

// A progression row keeps its layout's height whatever it shows: the texts are capped (the title at 19
// points, the description at 27) and stay inside it, under the bar or closed up without one.
TEST_F(AchievementCellRules, AProgressionRowKeepsItsHeight) {
    struct Case {
        double percent;
        const char* description;
    } cases[] = {
        {0, "Win."}, {0, "Win as the cops against the computer on hard with every zombie captured, twice."},
        {40, "Win."}, {40, "Win as the cops against the computer on hard with every zombie captured, twice."},
    };
    for (double width : {320.0, 480.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(width) + " " + std::to_string(c.percent) + " " + c.description);
            auto a = make<GWAchievement>();
            a->setTitle("Clean Streets");
            a->setDescription(c.description);
            a->setPercentComplete(c.percent);
            auto cell = make<GWAchievementProgressionList>();
            cell->initGWTableCellHelper("AchievementProgressionList");
            cell->setFrame(Rect(0, 0, width, cell->frame().height()));
            cell->changeResource(a);
            cell->layoutIfNeeded();
            double bottom = cell->unlockedIcon()->frame().maxY();
            for (View* v : std::vector<View*>{cell->titleLabel(), cell->descriptionLabel(), cell->progressBackground()})
                if (!v->isHidden()) bottom = std::max(bottom, v->frame().maxY());
            EXPECT_EQ(cell->frame().height(), 84);
            EXPECT_LE(bottom, 84);
        }
    }
}

// A landscape table gives its rows its own width (as the table page does when it makes a cell): the
// score and the icons keep to the row's right edge and the texts and the bar take the room between.
TEST_F(AchievementCellRules, RowsAreLaidOutAcrossTheTablesWidth) {
    auto a = make<GWAchievement>();
    a->setTitle("Hard Cop");
    a->setDescription(std::string(400, 'x'));
    a->setPercentComplete(40);
    for (double width : {320.0, 480.0}) {
        SCOPED_TRACE(width);
        const double wider = width - 320;
        auto cell = make<GWAchievementProgressionList>();
        cell->initGWTableCellHelper("AchievementProgressionList");
        cell->setFrame(Rect(0, 0, width, cell->frame().height()));
        cell->changeResource(a);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->gamerScoreContainer()->frame().maxX(), 315 + wider);
        EXPECT_EQ(cell->progressBackground()->frame().width(), 200 + wider);
        EXPECT_EQ(cell->progressBar()->frame().width(), (200 + wider) * 0.4);
        EXPECT_GT(cell->descriptionLabel()->frame().width(), 180 + wider);

        auto compare = make<GWAchievementCompareListCell>();
        compare->initGWTableCellHelper("AchievementCompareList");
        compare->setFrame(Rect(0, 0, width, compare->frame().height()));
        compare->changeResource(a);
        compare->layoutIfNeeded();
        EXPECT_EQ(compare->firstIconContainer()->frame().maxX(), 273 + wider);
        EXPECT_EQ(compare->titleLabel()->frame().width(), 171 + wider);
    }
}

}  // namespace
}  // namespace gw::testing
