// The leaderboard list, the score list and the score map against the loopback server seeded with
// players and scores: the game's boards, a board's everyone and friends sections for each time scope
// with the player's own row on top, the cells' rules (unranked, distances, downloads only for the
// running game), the offline list, Game Center's scores merged into everyone's list with their own rows,
// and the map's first load, zoom, callouts and refresh rules.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Paths.h"
#include "platform/gamecenter/GameCenter.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/Label.h"
#include "sdk/dashboard/game/GWHighScoreController.h"
#include "sdk/dashboard/game/GWHighScoreMapViewController.h"
#include "sdk/dashboard/game/GWLeaderboardController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSettings.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenterBridge.h"
#include "sdk/gameweave/helpers/GameweaveLocation.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "server/gameweave/SocialRecords.h"
#include "tests/sdk/dashboard/game/GamePagesFixture.h"

namespace gw::testing {
namespace {

constexpr int64_t kWins = 901, kFastest = 902;
const Location kTownHall{45.5017, -73.5673, 10, {}};

class ScorePagesTest : public GamePagesFixture {
protected:
    void SetUp() override {
        GamePagesFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        server->state().scores.defineLeaderboard({kWins, "Cops' wins"});
        server::LeaderboardRecord fastest{kFastest, "Fastest win"};
        fastest.descending = false;
        server->state().scores.defineLeaderboard(fastest);
        LocationService::shared().setPosition(kTownHall);
        GameweaveUserOptions::setUserDistanceUnit(0);
        beforeLogin();
        login(settings());
        ann = server->state().users.create("Ann").id;
        bob = server->state().users.create("Bob").id;
        carl = server->state().users.create("Carl").id;
        server::follow(server->state().database, me, ann, 0);
        mine = server->state().scores.post(me, kWins, 500, "500 wins", std::nullopt)->id;
        annScore = server->state().scores.post(ann, kWins, 900, "900 wins", std::nullopt)->id;
        bobScore = server->state().scores.post(bob, kWins, 700, "700 wins", std::nullopt)->id;
        server->state().scores.post(carl, kWins, 300, "300 wins", std::nullopt);
    }
    void TearDown() override {
        LocationService::shared().reset();
        GamePagesFixture::TearDown();
    }
    virtual void beforeLogin() {}
    virtual GameweaveSettingsDictionary settings() { return {}; }
    Ref<GWLeaderboard> board(int64_t id, const std::string& name) {
        auto b = make<GWLeaderboard>();
        b->setResourceId(std::to_string(id));
        b->setName(name);
        return b;
    }
    Ref<GWHighScoreController> scorePage(const Ref<GWGameProfilePageInfo>& game = nullptr) {
        Ref<ViewController> page = GWControllerLoader::load("HighScore", nullptr);
        Ref<GWHighScoreController> scores(dynamic_cast<GWHighScoreController*>(page.get()));
        scores->setLeaderboard(board(kWins, "Cops' wins"));
        scores->setGameProfileInfo(game);
        return scores;
    }
    // The row's cell; a test that finds none fails (and reads an empty cell rather than stopping).
    GWHighScoreCell* cell(GWTableControllerHelper* page, IndexPath path) {
        page->tableView()->scrollToRowAtIndexPath(path, TableView::ScrollPosition::None, false);
        auto* c = dynamic_cast<GWHighScoreCell*>(page->tableView()->cellForRowAtIndexPath(path));
        EXPECT_TRUE(c) << "row " << path.section << "/" << path.row;
        if (c) return c;
        static Ref<GWHighScoreCell> empty = [] {
            auto e = make<GWHighScoreCell>();
            e->initGWTableCellHelper("HighScore");
            return e;
        }();
        return empty.get();
    }
    size_t requestsTo(const std::string& path) const {
        size_t n = 0;
        for (auto& r : server->requests()) n += r.path == path;
        return n;
    }

    int64_t ann = 0, bob = 0, carl = 0, mine = 0, annScore = 0, bobScore = 0;
};

TEST_F(ScorePagesTest, TheGamesLeaderboardsOpenTheirScores) {
    Ref<ViewController> page = GWControllerLoader::load("Leaderboard", nullptr);
    auto* list = dynamic_cast<GWLeaderboardController*>(page.get());
    ASSERT_TRUE(list);
    list->setGameProfileInfo(GameweaveUserOptions::localGameProfileInfo());
    show(page);
    ASSERT_TRUE(settle([&] { return list->sections().has_value(); }));
    TableView* table = list->tableView();
    ASSERT_GE(table->numberOfRowsInSection(0), 2);
    auto* first = dynamic_cast<GWLeaderboardCell*>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "Cops' wins");
    // No picture comes for a board: its name starts at the row's left, not after an empty icon's room,
    // and reaches across the row.
    EXPECT_EQ(first->leaderboardIcon()->image(), nullptr);
    EXPECT_EQ(first->titleLabel()->frame().x(), first->leaderboardIcon()->frame().x());
    EXPECT_EQ(first->titleLabel()->frame().maxX(), first->contentView()->bounds().width() - 10);
    ASSERT_TRUE(driver.tapTableRow(table, {0, 0}));
    loop().advance(0.5);
    auto* scores = dynamic_cast<GWHighScoreController*>(nav->topViewController());
    ASSERT_TRUE(scores);
    EXPECT_EQ(scores->leaderboard()->leaderboardId(), std::to_string(kWins));
    EXPECT_EQ(scores->title(), "Cops' wins");

    // The dashboard opened on a board names it by id.
    Ref<ViewController> launched =
        GWControllerLoader::loadWithParamsDictionary("HighScore", Value::dict({{"leaderboardId", Value(std::to_string(kWins))}}), nullptr);
    auto* byId = dynamic_cast<GWHighScoreController*>(launched.get());
    ASSERT_TRUE(byId && byId->leaderboard());
    EXPECT_EQ(byId->leaderboard()->name(), "Cops' wins");
}

TEST_F(ScorePagesTest, EveryoneAndFriendsForEachTimeScopeWithThePlayersOwnRowOnTop) {
    auto scores = scorePage();
    show(scores);
    ASSERT_TRUE(settle([&] { return scores->sections().has_value(); }));
    ASSERT_EQ(scores->sections()->size(), 3u);
    EXPECT_EQ((*scores->sections())[1]->title(), "Friends");
    // The player's own row.
    EXPECT_EQ(cell(scores.get(), {0, 0})->nameLabel()->text(), "3. " + GameweaveUserOptions::lastLoggedInUserName());
    EXPECT_EQ(cell(scores.get(), {0, 0})->scoreLabel()->text(), "500 wins");
    // The friends: Ann and the player.
    ASSERT_EQ(scores->tableView()->numberOfRowsInSection(1), 2);
    EXPECT_EQ(cell(scores.get(), {1, 0})->nameLabel()->text(), "1. Ann");
    // The player follows Ann: her rows carry the mark, Bob's not.
    EXPECT_FALSE(cell(scores.get(), {1, 0})->relationshipIndicator()->isHidden());
    // Everyone.
    ASSERT_EQ(scores->tableView()->numberOfRowsInSection(2), 4);
    EXPECT_EQ(cell(scores.get(), {2, 1})->nameLabel()->text(), "2. Bob");
    EXPECT_TRUE(cell(scores.get(), {2, 1})->relationshipIndicator()->isHidden());
    EXPECT_EQ(scores->timeScope(), 2u);
    auto allTime = lastRequestTo("client_applications/@me/high_scores.xml");
    EXPECT_FALSE(allTime->params.get("interval"));

    // Today: both halves again with one day; a second tab while they are out starts nothing.
    loop().advance(1.0);  // the loading overlay has gone
    scores->scrollToTableHead(false);
    const size_t before = requestsTo("client_applications/@me/high_scores.xml");
    ASSERT_TRUE(driver.tap(driver.findByText("Today")));
    // Tapped at once, as a player's quick second tap: the driver's tap would wait for the loading
    // overlay to go, and whether the replies are in by then depends on the machine's load.
    View* week = driver.findByText("This week");
    ASSERT_TRUE(week);
    driver.tapAtDisplayPoint(ViewDriver::frameOnDisplay(week).center());
    EXPECT_TRUE(scores->loadingInProcess());
    ASSERT_TRUE(settle([&] { return !scores->loadingInProcess(); }));
    EXPECT_EQ(requestsTo("client_applications/@me/high_scores.xml"), before + 2);
    EXPECT_EQ(lastRequestTo("client_applications/@me/high_scores.xml")->params.get("interval"), "1");
}

// The game with Game Center: the wins board mirrored as "brainloaf.wins", and a bundle that holds the
// mappings beside the game's own files.
class GameCenterScorePagesTest : public ScorePagesTest {
protected:
    void SetUp() override {
        bundle = std::make_unique<test::TempDir>();
        for (const auto& entry : std::filesystem::directory_iterator(Paths::bundleDir()))
            std::filesystem::create_symlink(entry.path(), bundle->path() / entry.path().filename());
        std::ofstream(bundle->path() / "GWGameCenter.plist")
            << "<plist version=\"1.0\"><dict><key>Leaderboards</key><dict><key>" << kWins
            << "</key><string>brainloaf.wins</string></dict><key>Achievements</key><dict/></dict></plist>";
        ::setenv("GW_BUNDLE_DIR", bundle->path().c_str(), 1);
        GameCenter::shared().reset();
        GameCenter::shared().setAvailable(true);
        GameCenter::shared().signIn({"G:1", "Marge"});
        GameCenter::shared().addPlayer({"G:2", "Gail"});
        const Date now = Date::now();
        // Gail's 800 stands between Ann's 900 and Bob's 700.
        GameCenter::shared().addScore({"G:2", "brainloaf.wins", 800, "800 wins", now, 0});
        ScorePagesTest::SetUp();
    }
    // The game's own start installs the bridge before the SDK starts.
    void beforeLogin() override { GameweaveGameCenterBridge::install(); }
    void TearDown() override {
        ScorePagesTest::TearDown();
        GameCenter::shared().reset();
        ::unsetenv("GW_BUNDLE_DIR");
        bundle.reset();
    }
    GameweaveSettingsDictionary settings() override {
        GameweaveSettingsDictionary s;
        s.values.set(GameweaveSettingGameCenterEnabled, Value(true));
        return s;
    }
    std::unique_ptr<test::TempDir> bundle;
};

TEST_F(GameCenterScorePagesTest, GameCenterScoresJoinEveryonesListInOrderWithTheirOwnRows) {
    ASSERT_NE(GameweaveGameCenterBridge::gameCenter(), nullptr);
    ASSERT_EQ(GameweaveGameCenterBridge::getGameCenterLeaderboardCategory(std::to_string(kWins)), "brainloaf.wins");
    ASSERT_TRUE(settle([] { return GameweaveGameCenterBridge::isLoggedIntoGameCenter(); }));
    auto scores = scorePage();
    show(scores);
    ASSERT_TRUE(settle([&] { return scores->sections().has_value(); }));
    ASSERT_EQ(scores->sections()->size(), 3u);
    ASSERT_EQ(scores->tableView()->numberOfRowsInSection(2), 5) << "four of the server's and Gail's";
    std::vector<std::string> names;
    for (int row = 0; row < 5; ++row) names.push_back(cell(scores.get(), {2, row})->scoreLabel()->text());
    EXPECT_EQ(names, (std::vector<std::string>{"900 wins", "800 wins", "700 wins", "500 wins", "300 wins"}));
    GWHighScoreCell* gail = cell(scores.get(), {2, 1});
    EXPECT_FALSE(gail->isUserInteractionEnabled()) << "a Game Center row opens no profile";
    EXPECT_TRUE(gail->disclosureIndicator()->isHidden());
    // Its name comes from Game Center after the row has shown.
    ASSERT_TRUE(settle([&] { return cell(scores.get(), {2, 1})->nameLabel()->text() == "2. Gail"; }));
    EXPECT_EQ(cell(scores.get(), {2, 2})->nameLabel()->text(), "3. Bob");
    EXPECT_EQ(cell(scores.get(), {0, 0})->nameLabel()->text(), "4. " + GameweaveUserOptions::lastLoggedInUserName())
        << "the player's own row takes his rank in the merged list";
}

TEST_F(ScorePagesTest, TheBarsMapButtonOpensTheScoreMapInAStackOfItsOwn) {
    GameweaveUserOptions::setUserDistanceUnit(0);  // the login brought the player's setting
    auto scores = scorePage();
    show(scores);
    ASSERT_TRUE(settle([&] { return scores->sections().has_value(); }));
    loop().advance(1.0);  // the loading overlay has gone
    Button* mapButton = nav->navigationBar()->rightButton();
    ASSERT_TRUE(mapButton);
    EXPECT_EQ(mapButton, scores->mapButton());
    ASSERT_TRUE(mapButton->image());
    // The bar gives the image its whole width.
    nav->navigationBar()->layoutIfNeeded();
    EXPECT_GE(mapButton->frame().width(), mapButton->image()->size().width);
    ASSERT_TRUE(driver.tap(mapButton));
    loop().advance(1.0);
    auto* framed = dynamic_cast<GWFramedNavigationController*>(nav->modalViewController());
    ASSERT_TRUE(framed);
    auto* map = dynamic_cast<GWHighScoreMapViewController*>(framed->topViewController());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->leaderboardId(), std::to_string(kWins));
    // Its first load: the scores around the player.
    EXPECT_TRUE(settle([&] { return map->receivedScores(); }));
    EXPECT_EQ(lastRequestTo("client_applications/@me/high_scores.xml")->params.get("map_me"), "location");
    // The map's own bar: "Close" on the left, "Near Me", "Find Me" on the right.
    NavigationBar* bar = framed->navigationBar();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->titleLabel()->text(), "Near Me");
    ASSERT_TRUE(bar->leftButton() && bar->rightButton());
    EXPECT_EQ(bar->leftButton()->title(), "Close");
    EXPECT_EQ(bar->rightButton()->title(), "Find Me");
    EXPECT_TRUE(ViewDriver::isOnScreen(bar->rightButton()));
    ASSERT_TRUE(driver.pressButton("Close"));
    loop().advance(1.0);
    EXPECT_EQ(nav->modalViewController(), nullptr);

    // Without location sharing there is nothing to map: the button goes.
    GameweaveUserOptions::setUserDistanceUnit(1);
    scores->viewWillAppear(false);
    EXPECT_EQ(scores->mapButton(), nullptr);
    nav->updateBar();
    EXPECT_EQ(nav->navigationBar()->rightButton(), nullptr);
}

TEST_F(ScorePagesTest, NothingShowsUntilBothHalvesAreInAndAFailureKeepsTheList) {
    auto scores = scorePage();
    show(scores);
    ASSERT_TRUE(settle([&] { return scores->sections().has_value(); }));
    const size_t rows = scores->tableView()->numberOfRowsInSection(2);
    server->failures().set("client_applications/@me/high_scores.xml", server::FailureRule::withStatus(500));
    loop().advance(1.0);
    ASSERT_TRUE(driver.tap(driver.findByText("Today")));
    EXPECT_TRUE(scores->loadingInProcess());
    ASSERT_TRUE(settle([&] { return !scores->loadingInProcess(); }));
    loop().runUntilIdle();
    EXPECT_EQ(scores->tableView()->numberOfRowsInSection(2), rows);

    // Only the friends' half answered: the list waits.
    server->failures().clearAll();
    scores->onFriendsLoadSuccess(*GWPaginatedSeries::paginatedSeries());
    EXPECT_EQ(scores->tableView()->numberOfRowsInSection(2), rows);
}

TEST_F(ScorePagesTest, TheCellsRules) {
    auto scores = scorePage();
    show(scores);
    ASSERT_TRUE(settle([&] { return scores->sections().has_value(); }));
    GWHighScoreCell* row = cell(scores.get(), {2, 0});
    ASSERT_TRUE(row);
    auto user = make<GWUser>();
    user->setResourceId(std::to_string(ann));
    user->setName("Ann");
    struct Case {
        int rank;
        int64_t score;
        double distance;
        int unit;
        const char* name;
        const char* scoreText;
        const char* dist;
        bool followed;
    } cases[] = {
        {-1, 0, 0, 0, "Ann", "Not Ranked", "", false},
        {-1, 40, 0, 0, "99.999+ Ann", "40", "", true},
        {4, 40, 1.5, 2, "4. Ann", "40", "1.50 miles away", false},
        {4, 40, 1.5, 0, "4. Ann", "40", "2.41 kms away", true},
    };
    // The labels' x and the name's width are the layout's; only y and the score's width move.
    const double nameX = row->nameLabel()->frame().x(), nameWidth = row->nameLabel()->frame().width();
    const double distX = row->distLabel()->frame().x(), scoreX = row->scoreLabel()->frame().x();
    for (const Case& c : cases) {
        GameweaveUserOptions::setUserDistanceUnit(c.unit);
        user->setFollowedByLocalUser(c.followed);
        auto s = make<GWHighScore>();
        s->setUser(user.get());
        s->setRank(c.rank);
        s->setScore(c.score);
        s->setDistance(c.distance);
        row->changeResource(s);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row->nameLabel()->text(), c.name);
        EXPECT_EQ(row->scoreLabel()->text(), c.scoreText);
        EXPECT_EQ(row->distLabel()->text(), c.dist);
        EXPECT_EQ(row->distLabel()->isHidden(), std::string(c.dist).empty());
        EXPECT_EQ(row->relationshipIndicator()->isHidden(), !c.followed);
        row->layoutIfNeeded();
        EXPECT_EQ(row->nameLabel()->frame().x(), nameX);
        EXPECT_EQ(row->nameLabel()->frame().width(), nameWidth);
        EXPECT_EQ(row->distLabel()->frame().x(), distX);
        EXPECT_EQ(row->scoreLabel()->frame().x(), scoreX);
        const double nameY = row->nameLabel()->frame().y();
        EXPECT_DOUBLE_EQ(nameY, (row->frame().height() - row->nameLabel()->frame().height()) / (c.dist[0] ? 3 : 2));
    }
}

TEST_F(ScorePagesTest, DownloadsAreOfferedOnlyOnTheRunningGamesScores) {
    server->state().scores.attachBlob(bobScore);
    auto other = make<GWGameProfilePageInfo>();
    other->setResourceId(std::string("77"));
    for (bool running : {true, false}) {
        auto scores = scorePage(running ? GameweaveUserOptions::localGameProfileInfo() : other);
        show(scores);
        ASSERT_TRUE(settle([&] { return scores->sections().has_value(); }));
        GWHighScoreCell* bobRow = cell(scores.get(), {2, 1});
        ASSERT_TRUE(bobRow);
        EXPECT_EQ(bobRow->nameLabel()->text(), "2. Bob");
        EXPECT_EQ(!bobRow->downloadBlobButton()->isHidden(), running);
        EXPECT_EQ(bobRow->scoreLabel()->frame().maxX() + 10,
                  running ? bobRow->downloadBlobButton()->frame().minX() : bobRow->disclosureIndicator()->frame().minX());
    }
}

TEST_F(ScorePagesTest, OfflineTheOwnScoresOfTheStoreShowUnderOneTab) {
    GWHighScoreService::setHighScore(1200, std::to_string(kWins), GWDelegate(), GWDelegate());
    loop().advance(0.2);  // the post leaves after its batching delay
    ASSERT_TRUE(settle([&] { return requestsTo("client_applications/@me/high_scores.xml") == 1; }));
    loop().runUntilIdle();
    NetworkReachability::setSystemFlags(0u);
    loop().runUntilIdle();
    ASSERT_FALSE(Gameweave::isOnline());
    const size_t asked = requestsTo("client_applications/@me/high_scores.xml");
    auto scores = scorePage();
    show(scores);
    ASSERT_TRUE(settle([&] { return scores->sections().has_value(); }));
    EXPECT_TRUE(driver.findByText("My Scores"));
    EXPECT_FALSE(driver.findByText("Today"));
    EXPECT_EQ(scores->mapButton(), nullptr);
    GWHighScoreCell* row = cell(scores.get(), {0, 0});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLabel()->text(), "1. " + GameweaveUserOptions::lastLoggedInUserName());
    EXPECT_TRUE(row->disclosureIndicator()->isHidden());
    EXPECT_EQ(row->selectionStyle(), TableViewCell::SelectionStyle::None);
    EXPECT_EQ(requestsTo("client_applications/@me/high_scores.xml"), asked);
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
}

}  // namespace
}  // namespace gw::testing
