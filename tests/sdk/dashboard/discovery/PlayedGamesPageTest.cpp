// The list of games over the open dashboard against the loopback server's world: the player's own
// games and favourites, another player's compared with his, his friends' games, a discovery page and
// the shuffle page's shake; and the game row's comparison rules on their own.

#include <gtest/gtest.h>

#include "platform/ui/Accelerometer.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/discovery/GWDiscoveryPageLinks.h"
#include "sdk/dashboard/discovery/GWPlayedGameCell.h"
#include "sdk/dashboard/discovery/GWPlayedGameController.h"
#include "sdk/dashboard/shell/GWDefaultLeadingCell.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/shell/GWGameProfileLink.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWPlayedGame.h"
#include "tests/sdk/dashboard/discovery/DiscoveryFixture.h"

namespace gw::testing {
namespace {

// Runs one list controller through its variants: a page is made unshown, given a scope, a
// discovery page name or another user as context, pushed on the dashboard's stack, and left to
// load until its sections are set. The checks then read the rows through the table and the
// requests through the loopback server, so each variant is judged both by what it shows and by
// what it asked for. The second fixture skips the page and hands games built in the test straight
// to a single row.
class PlayedGamesPageTest : public DiscoveryFixture {
protected:
    void SetUp() override {
        DiscoveryFixture::SetUp();
        startAndLogIn();
        openDashboard();
    }
    // Leaves the page unpushed so that a test can still set its scope or discovery page name,
    // which decide what the page requests. A loader answer of another class comes back as a null
    // Ref.
    Ref<GWPlayedGameController> makePage() {
        Ref<ViewController> loaded = GWControllerLoader::load("PlayedGame", nullptr);
        return Ref<GWPlayedGameController>(dynamic_cast<GWPlayedGameController*>(loaded.get()));
    }
    // Waits for an answer, not for rows: an empty list also satisfies it. A timeout fails the test
    // but, being a fatal assertion in a helper, returns only from here, and the caller goes on.
    void waitForList(GWPlayedGameController* page) { ASSERT_TRUE(loop().runUntil([&] { return page->sections().has_value(); })); }
    // Scrolls without animation first, so that the row is in view by the time its cell is asked
    // for.
    TableViewCell* cellAt(GWPlayedGameController* page, int row) {
        TableView* table = page->tableView();
        table->scrollToRowAtIndexPath({0, row}, TableView::ScrollPosition::None, false);
        return table->cellForRowAtIndexPath({0, row});
    }
    // Indices into the result count games, not table rows: any cell of another class, such as the
    // leading one, is dropped by the cast. Collecting them leaves the table scrolled to its last
    // row.
    std::vector<GWPlayedGameCell*> gameRows(GWPlayedGameController* page) {
        std::vector<GWPlayedGameCell*> rows;
        for (int r = 0; r < page->tableView()->numberOfRowsInSection(0); ++r)
            if (auto* cell = dynamic_cast<GWPlayedGameCell*>(cellAt(page, r))) rows.push_back(cell);
        return rows;
    }
    // Null when the dashboard's stack is not a framed one; callers use it directly.
    GWFramedNavigationController* framed() const { return dynamic_cast<GWFramedNavigationController*>(stack()); }
};

TEST_F(PlayedGamesPageTest, ThePlayersOwnGamesAndFavourites) {
    auto page = makePage();
    push(page);
    waitForList(page.get());
    auto* leading = dynamic_cast<GWDefaultLeadingCell*>(cellAt(page.get(), 0));
    ASSERT_TRUE(leading);
    EXPECT_EQ(leading->headerLabel()->text(), "Weave Games");
    auto rows = gameRows(page.get());
    ASSERT_FALSE(rows.empty());  // the world's welcome: he plays the running game
    EXPECT_EQ(rows[0]->nameLabel()->text(), "Brainloaf");
    // With nobody to compare against, his score takes the first column, and both things that can
    // fill the second place, the other score and the cart, stay hidden.
    EXPECT_FALSE(rows[0]->firstStatView()->isHidden());
    EXPECT_TRUE(rows[0]->secondStatView()->isHidden());
    EXPECT_TRUE(rows[0]->shoppingCartButton()->isHidden());
    auto asked = lastRequestTo("GET", "profiles/me/list_games");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->params.get("per_page"), "10");
    // Tests that the parameter is absent altogether, not that it has a false value.
    EXPECT_FALSE(asked->params.get("only_favorites"));

    ASSERT_TRUE(driver.tap(driver.findByText("Favorite Games")));
    // Both tabs ask the same path, so waiting for the path alone would be met by the request
    // already made; the parameter tells the new one apart.
    ASSERT_TRUE(loop().runUntil([&] {
        auto r = lastRequestTo("GET", "profiles/me/list_games");
        return r && r->params.get("only_favorites").has_value();
    }));
    EXPECT_TRUE(page->inFavoriteTab());
}

TEST_F(PlayedGamesPageTest, AnotherPlayersGamesAreComparedWithTheLocalPlayers) {
    auto other = make<GWUser>();
    // Picks the lowest user id other than the logged-in player's. The query runs once to see
    // whether there is a row and once to read it; without one the id is 0, and the name lookup
    // below decides whether the test goes on.
    const int64_t annId =
        server->state()
                .database
                .queryRow("SELECT id FROM users WHERE id != ? ORDER BY id LIMIT 1",
                          {std::stoll(GameweaveUserOptions::lastLoggedInUserId())})
                .has_value()
            ? server::ServerDatabase::integerAt(
                  *server->state().database.queryRow("SELECT id FROM users WHERE id != ? ORDER BY id LIMIT 1",
                                                     {std::stoll(GameweaveUserOptions::lastLoggedInUserId())}),
                  0)
            : 0;
    auto nameRow = server->state().database.queryRow("SELECT name FROM users WHERE id = ?", {annId});
    ASSERT_TRUE(nameRow);
    other->setResourceId(std::to_string(annId));
    other->setName(server::ServerDatabase::textAt(*nameRow, 0));
    auto page = makePage();
    // The user given here is the one whose list is fetched and whose name heads it; the local
    // player becomes the second column.
    framed()->pushViewControllerInContextOfUser(page, false, other);
    loop().runUntilIdle();
    waitForList(page.get());
    auto* leading = dynamic_cast<GWDefaultLeadingCell*>(cellAt(page.get(), 0));
    ASSERT_TRUE(leading);
    EXPECT_EQ(leading->headerLabel()->text(), other->name() + "'s Games");
    EXPECT_TRUE(lastRequestTo("GET", "profiles/" + std::to_string(annId) + "/list_games"));
    auto rows = gameRows(page.get());
    ASSERT_FALSE(rows.empty());
    // Each column stands under its player's picture in the leading row: hers on the right, his beside it.
    // Each in its own row's space: the rows are as wide as the leading row.
    auto under = [&](GWPlayedGameCell* row, View* column, View* picture) {
        // Only the horizontal position counts: the middle of the column has to fall strictly
        // between the picture's left and right edges.
        const double x = column->convertRectTo(column->bounds(), row).midX();
        Rect p = picture->convertRectTo(picture->bounds(), leading);
        return x > p.minX() && x < p.maxX();
    };
    // Both pictures must be showing, since a hidden view still has a frame and the position checks
    // below would pass on it.
    ASSERT_FALSE(leading->rightIconView()->isHidden());
    ASSERT_FALSE(leading->secondFromRightIconView()->isHidden());
    for (GWPlayedGameCell* row : rows) {
        SCOPED_TRACE(row->nameLabel()->text());
        // Each row compares: her score first, the cart instead of his column when he lacks the game.
        EXPECT_FALSE(row->comparisonDividerIcon()->isHidden());
        // Exactly one of the two occupies the second place: if the cart is hidden the right side
        // is false, so the score column must be visible, and the other way round.
        EXPECT_EQ(row->secondStatView()->isHidden(), !row->shoppingCartButton()->isHidden());
        EXPECT_EQ(row->frame().width(), leading->frame().width());
        EXPECT_TRUE(under(row, row->firstStatView(), leading->rightIconView()));
        // The score column and the cart are both measured in each row, whichever of them is hidden
        // there, because both have to stand under the same picture.
        EXPECT_TRUE(under(row, row->secondStatView(), leading->secondFromRightIconView()));
        EXPECT_TRUE(under(row, row->shoppingCartButton(), leading->secondFromRightIconView()));
    }

    // A game the player has opens its profile compared with her.
    std::vector<std::pair<std::string, std::string>> shown;
    // Records what would be opened instead of opening it; an empty name stands for a profile
    // opened without a comparison.
    GWGameProfileLink::install([&](const std::string& id, GWUser* compared) {
        shown.emplace_back(id, compared ? compared->name() : "");
    });
    // The installed handler refers to the local list above, so it must be gone before that list
    // is. Being declared later, this object is destroyed first, and that also holds when a fatal
    // assertion leaves the test early.
    struct Uninstall {
        ~Uninstall() { GWGameProfileLink::install({}); }
    } uninstall;
    for (int r = 0; r < page->tableView()->numberOfRowsInSection(0); ++r) {
        // This answers the row's resource, not its view; rows that hold no game give null and are
        // passed over, as are games the local player lacks.
        auto* game = dynamic_cast<GWPlayedGame*>(page->getCellAtIndexPath({0, r}).get());
        if (!game || !game->isOwnedByCurrentUser()) continue;
        ASSERT_TRUE(driver.tapTableRow(page->tableView(), {0, r}));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, game->clientApplicationId());
        EXPECT_EQ(shown[0].second, other->name());
        break;
    }
    // Also catches the case where no row qualified: the loop then ends without a tap and the list
    // is still empty.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(PlayedGamesPageTest, AnEmptyListSaysWhoseListIsEmpty) {
    // Clears the mark for all players at once, so that his favourites and the other player's both
    // come back empty.
    sql("UPDATE application_players SET favorite = 0");
    auto mine = makePage();
    push(mine);
    waitForList(mine.get());
    // His full list has rows, so the message is never on screen here and is asked of the page
    // directly.
    EXPECT_EQ(mine->getNoDataFoundMessage(), "Failed to download games list") << "one always plays the game he is in";
    mine->onFavoriteGamesSelected();
    const char* kMine = "You don't have any favorite games. To favorite this game go to the game tab and press the Fan Club button.";
    ASSERT_TRUE(loop().runUntil([&] { return driver.findByText(kMine) != nullptr; }));

    // Another player's favourites name him.
    auto row = server->state().database.queryRow("SELECT id, name FROM users WHERE id != ? ORDER BY id LIMIT 1",
                                                 {std::stoll(GameweaveUserOptions::lastLoggedInUserId())});
    ASSERT_TRUE(row);
    auto other = make<GWUser>();
    other->setResourceId(std::to_string(server::ServerDatabase::integerAt(*row, 0)));
    other->setName(server::ServerDatabase::textAt(*row, 1));
    auto theirs = makePage();
    framed()->pushViewControllerInContextOfUser(theirs, false, other);
    loop().runUntilIdle();
    // The full list has to arrive first, so that the switch to favourites starts from a page that
    // has finished loading.
    waitForList(theirs.get());
    theirs->onFavoriteGamesSelected();
    const std::string kTheirs = other->name() + " has not added any favorite games yet.";
    ASSERT_TRUE(loop().runUntil([&] { return driver.findByText(kTheirs) != nullptr; }));

    auto friends = makePage();
    // This page is never pushed: the scope alone, 1 for friends, selects the message.
    friends->setScope(1);
    EXPECT_EQ(friends->getNoDataFoundMessage(), "You have not added any Gameweave friends yet. Find friends on the friends tab.");
}

TEST_F(PlayedGamesPageTest, TheFriendsGamesAndADiscoveryPage) {
    auto friends = makePage();
    friends->setScope(1);
    push(friends);
    waitForList(friends.get());
    auto* leading = dynamic_cast<GWDefaultLeadingCell*>(cellAt(friends.get(), 0));
    ASSERT_TRUE(leading);
    EXPECT_EQ(leading->headerLabel()->text(), "Friends' Games");
    auto asked = lastRequestTo("GET", "apps.xml");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->params.get("scope"), "people-of-interest");
    EXPECT_FALSE(driver.findByText("Favorite Games"));

    auto picks = makePage();
    // Naming a discovery page is enough to move the scope to 2; the test sets no scope itself.
    picks->setTargetDiscoveryPageName("developers_picks");
    EXPECT_EQ(picks->scope(), 2);
    push(picks);
    waitForList(picks.get());
    EXPECT_TRUE(lastRequestTo("GET", "game_discovery_categories/developers_picks.xml"));
    EXPECT_EQ(gameRows(picks.get()).size(), 4u);  // no leading row on a discovery page
    EXPECT_FALSE(picks->headerBannerResource());
    EXPECT_FALSE(picks->isBannerAvailableNow());
}

TEST_F(PlayedGamesPageTest, TheShufflePageShufflesOnAShakeOfTheDevice) {
    // Gives the shuffle page three games to list; each id doubles as its position.
    for (int g : {1001, 1002, 1003})
        sql("INSERT INTO discovery_items (page, position, kind, application_id) VALUES ('weave_five', ?, 'game', ?)", {int64_t(g), int64_t(g)});
    // Whoever held the accelerometer before gets it back.
    struct Earlier : AccelerometerDelegate {
        void didAccelerate(Accelerometer&, const Acceleration&) override {}
    } earlier;
    // Differs from the 0.1 the page sets for itself, so that the check after the pop can tell a
    // restored interval from one left behind.
    Accelerometer::shared().setUpdateInterval(0.5);
    Accelerometer::shared().setDelegate(&earlier);
    auto page = makePage();
    page->setTargetDiscoveryPageName(GWPlayedGameController::kShufflePageName);
    push(page);
    waitForList(page.get());
    // Shake detection does not start with the list's arrival but a while later, so the clock is
    // moved on before it is expected.
    loop().advance(1.5);
    ASSERT_TRUE(page->rightBarButton());
    EXPECT_EQ(ViewDriver::textOf(page->rightBarButton()), "Shuffle");
    ASSERT_TRUE(page->isShakeEnabled());
    EXPECT_EQ(Accelerometer::shared().delegate(), page.get());
    EXPECT_EQ(Accelerometer::shared().updateInterval(), 0.1);
    const std::string path = "game_discovery_categories/weave_five.xml";
    const int before = requestsTo("GET", path);

    // A tilt one way only, or a swing that stays within 1 g, is no shake; a swing past 1 g both ways is.
    for (double x : {1.5, 1.4, 0.9, -0.9, 0.2}) Accelerometer::shared().deliver({x, 0, -1});
    // The samples 1.5 and 1.4 pass 1 g on the positive side, but -0.9 falls short on the negative
    // one, so nothing has been triggered yet.
    EXPECT_TRUE(page->isShakeEnabled());
    // Completes the shake: -1.2 passes 1 g the other way while the earlier 1.5 still counts.
    Accelerometer::shared().deliver({-1.2, 0, -1});
    // Detection goes off as soon as a shake is recognised, which keeps one long shake from asking
    // for several selections.
    EXPECT_FALSE(page->isShakeEnabled());
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", path) == before + 1; }));
    for (double y : {2.0, -2.0}) Accelerometer::shared().deliver({0, y, -1});  // while the selection loads: ignored
    ASSERT_TRUE(loop().runUntil([&] { return !loading(); }));
    // The end of loading does not switch detection back on by itself; that takes a further delay,
    // over by 1.1 seconds.
    EXPECT_FALSE(page->isShakeEnabled());
    loop().advance(1.1);
    EXPECT_TRUE(page->isShakeEnabled());
    // The full swing delivered during the load, 2.0 and then -2.0, was dropped and not saved up
    // for later: still just one request more than before.
    EXPECT_EQ(requestsTo("GET", path), before + 1);
    // The shuffle forgot the samples before it: one more swing one way is no shake.
    Accelerometer::shared().deliver({0, 1.5, -1});
    EXPECT_TRUE(page->isShakeEnabled());

    // The button asks for a new selection just as a shake does, hence the second additional
    // request.
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo("GET", path) == before + 2; }));
    stack()->popViewController(false);
    loop().advance(0.6);
    EXPECT_FALSE(page->isShakeEnabled());
    EXPECT_EQ(Accelerometer::shared().delegate(), &earlier);
    EXPECT_EQ(Accelerometer::shared().updateInterval(), 0.5);
    // The shared accelerometer outlives this test while the delegate it was handed back is a
    // local, so it must let go of it before the function returns.
    Accelerometer::shared().reset();
}

// The row's rules, on games made here.
class PlayedGameCellRules : public DiscoveryFixture {
protected:
    void SetUp() override {
        DiscoveryFixture::SetUp();
        startAndLogIn();
        // The row is loaded without a page or table. Logging in is still needed, because the row
        // recognises the local player's entry by his user id.
        cell = Ref<GWPlayedGameCell>(dynamic_cast<GWPlayedGameCell*>(GWControllerLoader::loadCell("PlayedGame", nullptr).get()));
        ASSERT_TRUE(cell);
    }
    static Ref<GWUserGameStat> stat(const std::string& user, uint32_t score, bool favourite, bool has) {
        auto s = make<GWUserGameStat>();
        s->setUserId(user);
        s->setUserGamerscore(score);
        s->setUserFavoritedGame(favourite);
        s->setUserHasGame(has);
        return s;
    }
    // One row serves all the cases in turn, so anything a previous game left showing would fail
    // the next case.
    Ref<GWPlayedGameCell> cell;
};

TEST_F(PlayedGameCellRules, ScoresFavouritesWinnerAndCart) {
    const std::string me = GameweaveUserOptions::lastLoggedInUserId();
    struct Case {
        const char* what;
        uint32_t hers, mine;
        bool iHaveIt;
        bool cart, herWin, myWin;
    } cases[] = {
        {"she leads", 50, 20, true, false, true, false},
        {"he leads", 10, 20, true, false, false, true},
        {"a tie", 20, 20, true, false, false, false},
        {"he lacks the game", 50, 0, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = make<GWPlayedGame>();
        game->setName("Galleon");
        game->setClientApplicationId("1004");
        game->setIconUrl("http://images.gameweave.invalid/galleon.png");
        // Her entry first, his second: the row finds his by id.
        game->setUserGameStats({stat("77", c.hers, true, true), stat(me, c.mine, false, c.iHaveIt)});
        cell->changeResource(game);
        EXPECT_EQ(cell->firstGamerScoreLabel()->text(), std::to_string(c.hers));
        // The label is filled in even when he lacks the game; there it reads 0 inside the hidden
        // column.
        EXPECT_EQ(cell->secondGamerScoreLabel()->text(), std::to_string(c.mine));
        EXPECT_EQ(!cell->shoppingCartButton()->isHidden(), c.cart);
        EXPECT_EQ(cell->secondStatView()->isHidden(), c.cart);
        EXPECT_FALSE(cell->firstFavoritedIcon()->isHidden());
        EXPECT_TRUE(cell->secondFavoritedIcon()->isHidden());
        // The winning picture goes to the higher score alone: 50 to 20 marks hers, 10 to 20 his,
        // and 20 to 20 neither. At 50 to 0 without the game nothing is marked either, since there
        // is no contest.
        EXPECT_EQ(cell->firstGamerScoreIcon()->image() == GWImageLoader::loadImage("GWTableWeavePointsWin.png"), c.herWin);
        EXPECT_EQ(cell->secondGamerScoreIcon()->image() == GWImageLoader::loadImage("GWTableWeavePointsWin.png"), c.myWin);
        EXPECT_EQ(cell->frame().height(), 56);
    }

    // His game alone: his score and favourite, no comparison; friends counted in words.
    auto mine = make<GWPlayedGame>();
    mine->setFriendsWithApp(1);
    // The only entry is his own, so it fills the first column, which in a comparison belongs to
    // the other player.
    mine->setUserGameStats({stat(me, 120, true, true)});
    cell->changeResource(mine);
    EXPECT_EQ(cell->firstGamerScoreLabel()->text(), "120");
    EXPECT_FALSE(cell->firstFavoritedIcon()->isHidden());
    EXPECT_TRUE(cell->comparisonDividerIcon()->isHidden());
    EXPECT_EQ(cell->friendsWithAppLabel()->text(), "1 friend has this game");
    mine->setFriendsWithApp(3);
    // The same object is handed over again with a new count, so the row has to refresh even when
    // its resource is not a different one.
    cell->changeResource(mine);
    EXPECT_EQ(cell->friendsWithAppLabel()->text(), "3 friends have this game");
    mine->setFriendsWithApp(0);
    cell->changeResource(mine);
    // A count of zero hides the label instead of saying that no friends have the game; it was
    // visible with three just before.
    EXPECT_TRUE(cell->friendsWithAppLabel()->isHidden());
}

}  // namespace
}  // namespace gw::testing
