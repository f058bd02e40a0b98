// The challenge pages against the loopback server: pending challenges with their "new" mark lowering
// the unviewed count once, the challenge types with wins, losses and ties (and two players' wins side
// by side), a type's history, a challenge's detail with its recipients, started from its page once
// the one-shot question is answered and the game data has arrived, and no start for another game's
// challenge.

#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sdk/dashboard/game/GWChallengeCells.h"
#include "sdk/dashboard/game/GWChallengeDetailController.h"
#include "sdk/dashboard/game/GWChallengeListController.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "tests/sdk/dashboard/game/GamePagesFixture.h"

namespace gw::testing {
namespace {

// Runs the challenge list and detail pages by taps and button presses, each test first writing the
// rows it needs straight into the server's database. The data builds up in steps: a definition
// gives an id for a challenge, and the challenge's id is then handed to one recipient at a time,
// so the calls have to come in that order. A page is loaded by name and shown, and the run loop
// turns until its sections have arrived, because rows read earlier would not be there. The
// expected counts and texts follow from the rows each test inserted.
class ChallengePagesTest : public GamePagesFixture {
protected:
    void SetUp() override {
        GamePagesFixture::SetUp();
        login();
        ann = server->state().users.create("Ann").id;
        bob = server->state().users.create("Bob").id;
        // A zero in multi_attempt makes this the definition whose challenges ask the one-attempt
        // question before they start.
        oneShot = sql("INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) VALUES (1, 'Fastest win', '', 0)");
        multi = sql("INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) VALUES (1, 'Long siege', '', 1)");
        // Belongs to application 2, while the other two belong to application 1, the game these
        // pages run for.
        otherGame = sql("INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) VALUES (2, 'Chess blitz', '', 1)");
    }
    // Gives the id of the new challenge. Nobody has received it until copy() is called with that
    // id. Every challenge gets the same created_at of 0, so that column cannot decide the order of
    // rows in a list.
    int64_t challenge(int64_t definition, int64_t from, const std::string& description, const std::string& message = "",
                      const std::string& data = "") {
        return sql("INSERT INTO challenges (definition_id, challenger_id, description, hidden_text, user_message, data, created_at) "
                   "VALUES (?, ?, ?, '', ?, ?, 0)",
                   {definition, from, description, message, data});
    }
    // Gives one player a copy of the challenge and returns the copy's own id, not the challenge's.
    // Completion is derived from the result: "win" stores completed as 1, and the default empty
    // result stores 0, which leaves the copy pending.
    int64_t copy(int64_t challengeId, int64_t to, const std::string& result = "", int attempts = 0) {
        return sql("INSERT INTO challenges_users (challenge_id, user_id, result, completed, attempts) VALUES (?, ?, ?, ?, ?)",
                   {challengeId, to, result, int64_t(!result.empty()), int64_t(attempts)});
    }
    // Only loads the page; the caller still has to show it. That gap lets a test choose the list
    // type before the first load. The result is null if the loader gives a page of another class.
    Ref<GWChallengeListController> showList() {
        auto page = GWControllerLoader::load("ChallengeList", nullptr);
        auto list = Ref<GWChallengeListController>(dynamic_cast<GWChallengeListController*>(page.get()));
        return list;
    }
    // The text of the view with `tag` in the row's cell.
    std::string textAt(TableView* table, IndexPath path, int tag) {
        // The row is brought into view first, since the table may hold no cell for a row that is
        // scrolled away. A missing cell or label gives "(none)", which a failed check can tell
        // apart from a label that is there but empty.
        table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::None, false);
        TableViewCell* cell = table->cellForRowAtIndexPath(path);
        auto* label = cell ? dynamic_cast<Label*>(cell->contentView()->viewWithTag(tag)) : nullptr;
        return label ? label->text() : "(none)";
    }
    // Does not scroll, unlike textAt(), so the row must already be in view. The tests read a text
    // from the same row first and then use the result without a null check.
    View* viewAt(TableView* table, IndexPath path, int tag) {
        TableViewCell* cell = table->cellForRowAtIndexPath(path);
        return cell ? cell->contentView()->viewWithTag(tag) : nullptr;
    }
    // Null when the page on top is of another class, so a test can check with one call that the
    // expected page opened. The navigation stack owns the page, and the pointer lasts only as long
    // as the page does.
    template <typename T>
    T* topPage() {
        return dynamic_cast<T*>(nav->topViewController());
    }

    int64_t ann = 0, bob = 0, oneShot = 0, multi = 0, otherGame = 0;
};

TEST_F(ChallengePagesTest, PendingChallengesMarkNewOnesAndLowerTheUnviewedCountOnce) {
    copy(challenge(oneShot, ann, "Win in 12 moves", "Beat that!"), me);
    copy(challenge(multi, bob, "Hold the town"), me);
    // Sent by the player and copied to Ann alone, so it must stay out of the player's pending
    // list: two rows are expected below, not three.
    const int64_t sent = challenge(multi, me, "Take the mayor");
    copy(sent, ann);
    // One less than the number of new challenges. Lowering it for both rows would pass zero, so
    // this shows that the count stops there.
    GameweaveUserOptions::setUnviewedChallengesCount(1);

    auto list = showList();
    ASSERT_TRUE(list);
    show(list);
    ASSERT_TRUE(settle([&] { return list->sections().has_value(); }));
    TableView* table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ((*list->sections())[0]->title(), "Pending Challenges");
    // The copy inserted last comes first, so Bob's challenge is row 0 and Ann's is row 1.
    EXPECT_EQ(textAt(table, {0, 0}, 2), "Long siege");
    EXPECT_EQ(textAt(table, {0, 0}, 3), "Hold the town");  // no message: the description
    EXPECT_EQ(textAt(table, {0, 0}, 8), "From Bob");
    EXPECT_EQ(textAt(table, {0, 1}, 3), "Beat that!");
    EXPECT_EQ(textAt(table, {0, 1}, 8), "From Ann");
    EXPECT_FALSE(viewAt(table, {0, 1}, 5)->isHidden());  // new
    EXPECT_TRUE(viewAt(table, {0, 1}, 1)->isHidden());   // not sent by the player
    EXPECT_EQ(GameweaveUserOptions::unviewedChallengesCount(), 0u);  // two new rows, the count stops at 0

    // Raised well above zero so that a second lowering would show: if the reloaded rows counted
    // again, 5 would drop.
    GameweaveUserOptions::setUnviewedChallengesCount(5);
    table->reloadData();
    // Called only to have the row's cell made again after the reload; the text is not needed.
    textAt(table, {0, 1}, 2);
    EXPECT_EQ(GameweaveUserOptions::unviewedChallengesCount(), 5u);  // each challenge lowers it once
}

TEST_F(ChallengePagesTest, TheHistoryTabListsTypesAndATypeOpensItsHistory) {
    copy(challenge(oneShot, ann, "Win in 12 moves"), me, "win");
    copy(challenge(oneShot, bob, "Win in 9 moves"), me, "lose");
    const int64_t sent = challenge(oneShot, me, "Win in 8 moves");
    // Ann's win on the player's own challenge. It must not count for the player, whose figures
    // below stay at one win and one loss, with two rows of history.
    copy(sent, ann, "win", 3);

    auto list = showList();
    show(list);
    // Nothing pending: the empty list names the game.
    ASSERT_TRUE(settle([&] { return driver.findByText("You don't have any pending challenges for Brainloaf."); }));
    // Without a compared player, every list of the running game says the same.
    for (auto type : {GWChallengeListController::History, GWChallengeListController::Types}) {
        list->setListType(type);
        EXPECT_EQ(list->getNoDataFoundMessage(), "You don't have any pending challenges for Brainloaf.");
    }
    // The loop above left the type at Types. Putting Pending back means that only the tap on the
    // tab can bring about the change waited for next.
    list->setListType(GWChallengeListController::Pending);
    ASSERT_TRUE(driver.tap(driver.findByText("History")));
    // The type alone would not be enough to wait for, as the rows come from a separate load.
    ASSERT_TRUE(settle([&] { return list->listType() == GWChallengeListController::Types && list->sections() &&
                                    list->tableView()->numberOfRowsInSection(0) == 2; }));
    EXPECT_EQ((*list->sections())[0]->title(), "Challenge Types");
    // Its header is the challenge list's own section header, with the title in its view of tag 1, as
    // the table shows it.
    View* header = driver.findByText("Challenge Types");
    ASSERT_TRUE(header);
    ASSERT_TRUE(header->superview());
    EXPECT_EQ(header->superview(), (*list->sections())[0]->headerView().get());
    EXPECT_EQ(header->tag(), 1);
    EXPECT_EQ(header->superview()->frame().height(), 32);
    auto* stats = dynamic_cast<GWChallengeDefinitionStatsCell*>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->titleLabel()->text(), "Fastest win");
    EXPECT_EQ(stats->winsLabel()->text(), "1");
    // This column has two uses: it holds the player's losses here, and is headed "Wins" when two
    // players are compared.
    EXPECT_EQ(stats->lossesOrComparisonHeader()->text(), "Losses");
    EXPECT_EQ(stats->lossesOrComparisonLabel()->text(), "1");
    EXPECT_EQ(stats->tiesLabel()->text(), "0");
    EXPECT_TRUE(stats->winnerIcon()->isHidden());

    ASSERT_TRUE(driver.tapTableRow(list->tableView(), {0, 0}));
    loop().advance(0.5);
    auto* history = topPage<GWChallengeListController>();
    // The types and a type's history are shown by the same class, so the cast alone would also
    // accept the page that was tapped.
    ASSERT_TRUE(history && history != list.get());
    EXPECT_EQ(history->listType(), GWChallengeListController::History);
    ASSERT_TRUE(settle([&] { return history->sections().has_value(); }));
    EXPECT_EQ(history->tableView()->tableHeaderView(), nullptr);  // no tabs on a type's history
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 2);
    // The history is narrowed by the request itself, which names the tapped definition.
    EXPECT_EQ(lastRequestTo("challenges_users.xml")->params.get("challenge_definition_id"), std::to_string(oneShot));
}

TEST_F(ChallengePagesTest, TwoPlayersWinsSideBySideMarkTheLeader) {
    copy(challenge(oneShot, bob, "a"), ann, "win");
    copy(challenge(oneShot, bob, "b"), ann, "win");
    copy(challenge(oneShot, bob, "c"), me, "win");
    // The id is enough for the comparison; the request below carries it as compared_user_id.
    auto annUser = make<GWUser>();
    annUser->setResourceId(std::to_string(ann));
    auto list = showList();
    // Set before the page is shown, so that its first load is already the one for the types.
    list->setListType(GWChallengeListController::Types);
    show(list, annUser);
    ASSERT_TRUE(settle([&] { return list->sections().has_value() && list->tableView()->numberOfRowsInSection(0) > 0; }));
    EXPECT_EQ(lastRequestTo("challenge_definitions.xml")->params.get("compared_user_id"), std::to_string(ann));
    auto* stats = dynamic_cast<GWChallengeDefinitionStatsCell*>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->winsLabel()->text(), "2");  // Ann's
    EXPECT_EQ(stats->lossesOrComparisonHeader()->text(), "Wins");
    // The player's own single win, set against Ann's two, which makes her column the leading one.
    EXPECT_EQ(stats->lossesOrComparisonLabel()->text(), "1");
    EXPECT_FALSE(stats->winnerIcon()->isHidden());
    EXPECT_EQ(stats->winsLabel()->textColor(), GWChallengeDefinitionStatsCell::winnerColor());
    EXPECT_NE(stats->lossesOrComparisonLabel()->textColor(), GWChallengeDefinitionStatsCell::winnerColor());
    // The mark stands to the left of the leader's column and must not run into its heading.
    EXPECT_LT(stats->winnerIcon()->frame().maxX(), stats->winsHeader()->frame().minX());
}

TEST_F(ChallengePagesTest, AOneShotChallengeStartsOnceAnsweredAndItsDataHasArrived) {
    const int64_t received = challenge(oneShot, ann, "Win in 12 moves", "Beat that!", "e4-e5 d4");
    copy(received, me);
    // A second recipient gives the detail two rows, so the page has to pick out the player's own
    // copy rather than take the only one.
    copy(received, bob);
    auto list = showList();
    show(list);
    ASSERT_TRUE(settle([&] { return list->sections().has_value(); }));
    ASSERT_TRUE(driver.tapTableRow(list->tableView(), {0, 0}));
    loop().advance(0.5);
    auto* detail = topPage<GWChallengeDetailController>();
    ASSERT_TRUE(detail);
    // Waits for the player's copy as well as the sections, since both are read right after.
    ASSERT_TRUE(settle([&] { return detail->sections().has_value() && detail->userChallenge(); }));
    EXPECT_EQ(detail->title(), "Challenge");
    EXPECT_EQ((*detail->sections())[0]->title(), "People Who Received This Challenge");
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 2);
    // The player's own copy is the one the page starts, whatever its row.
    EXPECT_EQ(detail->userChallenge()->recipient()->userId(), std::to_string(me));
    ASSERT_TRUE(driver.findByText("Fastest win"));
    ASSERT_TRUE(driver.findByText("Ann"));
    ASSERT_TRUE(driver.pressButton("Start Challenge"));
    ASSERT_TRUE(driver.findByText("You only have one attempt to beat this challenge!"));
    // The data arrives first; the game hears nothing until the question is answered.
    loop().advance(0.5);
    ASSERT_TRUE(settle([&] { return detail->hasChallengeData(); }));
    EXPECT_TRUE(challengeGame.launched.empty());
    ASSERT_TRUE(driver.pressButton("OK"));
    loop().advance(0.5);
    ASSERT_EQ(challengeGame.launched.size(), 1u);
    // Compares pointers: the game is handed the very object the page holds, not an equal copy.
    EXPECT_EQ(challengeGame.launched[0].get(), detail->userChallenge());
    const std::string moves = "e4-e5 d4";
    // The stored text has to reach the game byte for byte, including the space: eight bytes.
    EXPECT_EQ(challengeGame.launchedData, std::vector<uint8_t>(moves.begin(), moves.end()));
    EXPECT_EQ(dismissals, 1);

    // With the fixture's links in place, the tap is recorded as a name in profilesShown. That name
    // is what the real profile page is compared with further down.
    ASSERT_TRUE(driver.tapTableRow(detail->tableView(), {0, 0}));
    EXPECT_EQ(profilesShown.size(), 1u);
    // As the product has it: the social area's profile page goes on the detail page's stack.
    GWGamePageLinks::install({[this] { ++dismissals; }, nullptr});
    ASSERT_TRUE(driver.tapTableRow(detail->tableView(), {0, 0}));
    loop().advance(0.5);
    auto* profile = topPage<GWProfileController>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->user()->name(), profilesShown[0]);
}

TEST_F(ChallengePagesTest, ChallengesOfAnotherGameOrAlreadyCompletedCannotBeStarted) {
    copy(challenge(otherGame, ann, "Mate in 3"), me);
    const int64_t done = challenge(multi, bob, "Hold the town");
    copy(done, me, "win", 2);
    // The 0 is no real id but marks the other game's challenge; done marks the completed one.
    for (int64_t id : {int64_t(0), done}) {
        Ref<ViewController> page = GWControllerLoader::load("ChallengeDetail", nullptr);
        auto* detail = dynamic_cast<GWChallengeDetailController*>(page.get());
        ASSERT_TRUE(detail);
        // The other game's challenge was inserted just before done in the same table, so its id is
        // one lower: if done is 2, the 0 case opens challenge 1. A challenge inserted between the
        // two would break this.
        detail->setChallengeId(std::to_string(id ? id : done - 1));
        detail->setClientApplicationId(id ? "1" : "2");
        show(page);
        ASSERT_TRUE(settle([&] { return detail->sections().has_value() && detail->userChallenge(); }));
        // Checked only after the detail has loaded, since a page still loading could lack the
        // button for that reason alone.
        EXPECT_FALSE(driver.findByText("Start Challenge"));
        if (id) {
            // The 2 is the number of attempts given to copy() above.
            EXPECT_EQ(textAt(detail->tableView(), {0, 0}, 7), "2 tries");
            EXPECT_FALSE(viewAt(detail->tableView(), {0, 0}, 4)->isHidden());
        }
    }
}

TEST_F(ChallengePagesTest, ALaunchFromAChallengePushOpensTheDashboardOnThatChallenge) {
    const int64_t received = challenge(multi, ann, "Hold the square");
    const int64_t mine = copy(received, me);
    window = make<Window>();  // the game's window, nothing shown in it yet
    window->makeKeyAndVisible();
    GWDashboardPresentation::install();
    GameweaveUserOptions::setUserApprovedWeave();
    // The push names the player's copy, while the page that opens is checked below against the id
    // of the challenge itself.
    const Value push = Value::dict({{"notification_type", "challenge"}, {"resource_id", std::to_string(mine)}});
    ASSERT_TRUE(Gameweave::respondToApplicationLaunchOptions(Value::dict({{"UIApplicationLaunchOptionsRemoteNotificationKey", push}})));
    // Looks the stack up afresh on each call, because the dashboard opens only while the loop
    // runs. Until then there may be no stack, or another page on top, and both give null.
    auto shownDetail = [] {
        NavigationController* stack = GameweaveDashboardLaunch::getActiveNavigationController();
        return stack ? dynamic_cast<GWChallengeDetailController*>(stack->topViewController()) : nullptr;
    };
    ASSERT_TRUE(loop().runUntil([&] { return shownDetail() != nullptr; }));
    // The detail lists the challenge's recipients: it is the challenge's, over the challenge list.
    EXPECT_EQ(shownDetail()->challengeId(), std::to_string(received));
    const auto& pages = GameweaveDashboardLaunch::getActiveNavigationController()->viewControllers();
    // Has to stop the test here: with a single page, the unsigned size() - 2 below would wrap
    // round to a huge index.
    ASSERT_GE(pages.size(), 2u);
    EXPECT_NE(dynamic_cast<GWChallengeListController*>(pages[pages.size() - 2].get()), nullptr);
    Gameweave::dismissDashboard();
    // Gives the dashboard time on the loop's clock to finish closing before the shell is taken
    // away.
    loop().advance(1.0);
    // The shell is set through a static call and would outlast this test, so it is cleared for the
    // tests that follow.
    GameweaveHost::Shell::install(nullptr);
}

}  // namespace
}  // namespace gw::testing
