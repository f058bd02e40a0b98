// Reading scores through the facade from the loopback server: leaderboard pages (sections, ranks,
// friends, time scopes, a compared player), the page around the player, all his scores, score
// ranges through the distributed enumerator, the score map, the leaderboard list and object, the
// rank enumerator, and the download of a score's attachment (with the report of one the storage has
// lost).

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWAbridgedHighScore.h"
#include "sdk/services/scores/GWDistributedScoreEnumerator.h"
#include "sdk/services/scores/GWHighScore.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWLeaderboard.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/scores/GWScoreEnumerator.h"
#include "server/gameweave/SocialRecords.h"
#include "tests/sdk/gameweave/FacadeSupport.h"

namespace gw::testing {
namespace {

// Seeds players, boards and scores straight into the server's state, reads them back through the
// client's score classes, and checks both what is delivered and which parameters were sent. A
// single Replies object collects the outcomes: service callbacks bump its counters and leave a
// series, while delegate calls append short strings to its event list. Service tests go through
// the fixture's read(), which issues one request and runs the loop until a counter moves; delegate
// tests run the loop until the event list reaches an expected length. Scores must be seeded before
// the request that should see them.
constexpr const char* kQueryScorePath = "client_applications/@me/high_scores.xml";

// Keeps what the services and the public classes deliver.
struct Replies : Object, GWCallbackable, GWLeaderboardDelegate, GWScoreEnumeratorDelegate,
                 GWDistributedScoreEnumeratorDelegate {
    // The cast gives null for a result that is not a paginated series, yet the success is still
    // counted. A caller waiting on the counters therefore wakes up and must check the series
    // itself.
    void received(Object* result) {
        series = Ref<GWPaginatedSeries>(dynamic_cast<GWPaginatedSeries*>(result));
        ++successes;
    }
    void failed(Object*) { ++failures; }
    GWDelegate onSuccess() { return GWDelegate(this, &Replies::received); }
    GWDelegate onFailure() { return GWDelegate(this, &Replies::failed); }

    // These two are plain methods, because Replies does not derive from the high-score delegate;
    // ScoreDelegate below forwards to them. The event carries the display text, so a test can tell
    // two scores' downloads apart.
    void didDownloadBlob(GWHighScore* score) { events.push_back("blob " + score->displayText()); }
    void didFailDownloadBlob(GWHighScore* score) { events.push_back("no blob " + score->displayText()); }
    void didDownloadHighScores(const std::vector<Ref<GWHighScore>>& scores, GWLeaderboard*) override {
        events.push_back("board " + std::to_string(scores.size()));
    }
    void didFailDownloadHighScoresGWLeaderboard(GWLeaderboard*) override { events.push_back("board failed"); }
    // Records the page as current/total, so "page 1/3" checks both the enumerator's position and
    // the page count taken from the reply.
    void didReceiveScoresGWScoreEnumerator(GWScoreEnumerator* e) override {
        events.push_back("page " + std::to_string(e->currentPage()) + "/" + std::to_string(e->totalPages()));
    }
    void didFailReceiveScoresGWScoreEnumerator(GWScoreEnumerator*) override { events.push_back("page failed"); }
    void didReceiveScoresGWDistributedScoreEnumerator(GWDistributedScoreEnumerator* e) override {
        events.push_back("range " + std::to_string(e->currentPage()));
    }
    // Reported instead of a "range" event when the page asked for turns out to be empty; the
    // number is that of the empty page.
    void didReachLastPageGWDistributedScoreEnumerator(GWDistributedScoreEnumerator* e) override {
        events.push_back("end " + std::to_string(e->currentPage()));
    }
    void didFailReceiveScoresGWDistributedScoreEnumerator(GWDistributedScoreEnumerator*) override {
        events.push_back("range failed");
    }

    // The series of the latest success. A failure leaves it untouched, so it does not by itself
    // show that the last request succeeded.
    Ref<GWPaginatedSeries> series;
    int successes = 0, failures = 0;
    std::vector<std::string> events;
};

// The high-score delegate's operations as the class calls them.
struct ScoreDelegate : GWHighScoreDelegate {
    // Keeps a bare pointer, so the Replies object has to outlive this delegate.
    explicit ScoreDelegate(Replies* r) : replies(r) {}
    void didDownloadBlob(GWHighScore* score) override { replies->didDownloadBlob(score); }
    void didFailDownloadBlob(GWHighScore* score) override { replies->didFailDownloadBlob(score); }
    Replies* replies;
};

// Accepts full and abridged scores alike and skips other objects, so a reply holding something
// unexpected shows up as a shorter list in the comparison.
std::vector<int64_t> valuesOf(const std::vector<Ref<Object>>& objects) {
    std::vector<int64_t> values;
    for (const Ref<Object>& o : objects) {
        if (auto* s = dynamic_cast<GWHighScore*>(o.get())) values.push_back(s->score());
        if (auto* s = dynamic_cast<GWAbridgedHighScore*>(o.get())) values.push_back(s->score());
    }
    return values;
}

// Only full scores are asked for a rank; abridged ones are skipped, so the result can be shorter
// than that of valuesOf for the same objects.
std::vector<int32_t> ranksOf(const std::vector<Ref<Object>>& objects) {
    std::vector<int32_t> ranks;
    for (const Ref<Object>& o : objects)
        if (auto* s = dynamic_cast<GWHighScore*>(o.get())) ranks.push_back(s->rank());
    return ranks;
}

// Starts each test with a logged-in player and an empty board 11, and offers helpers that write to
// the server directly, without going through the client.
class ScoreQueryTest : public FacadeFixture {
protected:
    // The store clients, the user's approval and board 11 are in place before start(), so the
    // login already finds them. The player's id is read last: it is known only once the login has
    // been answered, and std::stoll throws on text that holds no number.
    void SetUp() override {
        FacadeFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        GameweaveUserOptions::setUserApprovedWeave();
        server::LeaderboardRecord wins;
        wins.id = 11;
        wins.name = "Wins";
        server->state().scores.defineLeaderboard(wins);
        replies = make<Replies>();
        start();
        waitForLogins();
        loop().runUntilIdle();
        me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
    }
    // The delegates belong to the classes, not to single objects, so one left set would still be
    // called in the next test, after this test's Replies is gone. They are cleared before the base
    // fixture shuts down.
    void TearDown() override {
        GWScoreEnumerator::setDelegate(nullptr);
        GWDistributedScoreEnumerator::setDelegate(nullptr);
        GWLeaderboard::setDelegate(nullptr);
        GWHighScore::setDelegate(nullptr);
        FacadeFixture::TearDown();
    }

    // A player of the server with `score` on board 11, posted `daysAgo` days ago.
    int64_t seedPlayer(const std::string& name, int64_t score, int daysAgo = 0) {
        int64_t id = server->state().users.create(name).id;
        post(id, score, daysAgo);
        return id;
    }
    // A failed ASSERT leaves only this function: seedPlayer would still return its id and the test
    // would go on, marked as failed.
    void post(int64_t userId, int64_t score, int daysAgo = 0) {
        auto stored = server->state().scores.post(userId, 11, score, std::nullopt, std::nullopt);
        ASSERT_TRUE(stored);
        // Posting takes no time argument, so the row is moved back afterwards. With daysAgo = 3, 3
        // * 86400 = 259200 seconds are taken off created_at; the cast makes the product 64-bit.
        if (daysAgo > 0)
            server->state().database.execute("UPDATE high_scores SET created_at = created_at - ? WHERE id = ?",
                                              {int64_t(daysAgo) * 86400, stored->id});
    }
    // Runs the loop until the request now in flight has been answered.
    void settle(int before) { ASSERT_TRUE(loop().runUntil([&] { return replies->successes + replies->failures > before; })); }
    // The parameters of the last score read the server answered.
    server::HandledRequest lastRead() const {
        const std::vector<server::HandledRequest> handled = server->requests();
        // Searches from the newest request back. The method is checked too because score
        // submissions use the same path. With no match an empty record is returned, and the
        // parameter checks on it then fail.
        for (auto it = handled.rbegin(); it != handled.rend(); ++it)
            if (it->path == kQueryScorePath && it->method == "GET") return *it;
        return {};
    }
    // The count is taken before the request is made, so an answer delivered during the call itself
    // would also end the wait. The request must pass both of the Replies callbacks, since a
    // missing one could leave settle() waiting for an answer nobody counts.
    Ref<GWPaginatedSeries> read(const std::function<Ref<GWRequestHandle>()>& request) {
        int before = replies->successes + replies->failures;
        EXPECT_TRUE(request());
        settle(before);
        return replies->series;
    }

    Ref<Replies> replies;
    int64_t me = 0;
};

TEST_F(ScoreQueryTest, PagesComeInTwoSectionsRankedWithinFriendsTimeScopesAndPages) {
    // Five scores of different ages: Ann 900 and Di 700 today, the player 750 today, Bob 800 three
    // days old, Cy 700 ten days old. The week drops Cy, today drops Bob as well, and a page size
    // of 3 splits the five into 3 + 2, hence two pages.
    int64_t ann = seedPlayer("Ann", 900);
    int64_t bob = seedPlayer("Bob", 800, 3);
    seedPlayer("Cy", 700, 10);
    seedPlayer("Di", 700);
    post(me, 750);
    server::follow(server->state().database, me, bob, 0);
    (void)ann;

    // One row per query with the reply it should bring. Ranks are counted within the selection:
    // Bob is second among everyone but first among friends, where Ann is absent.
    struct Case {
        const char* name;
        int page, pageSize;
        bool friendsOnly;
        unsigned timeScope;
        std::vector<int64_t> scores;
        std::vector<int32_t> ranks;
        uint32_t totalPages;
        const char* section;
    } cases[] = {
        {"everyone, page 1", 1, 3, false, 0, {900, 800, 750}, {1, 2, 3}, 2, "everyone"},
        {"everyone, page 2: equal scores share a rank", 2, 3, false, 0, {700, 700}, {4, 4}, 2, "everyone"},
        {"friends: the player and those he follows", 1, 25, true, 0, {800, 750}, {1, 2}, 1, "friends"},
        {"the last week", 1, 25, false, 7, {900, 800, 750, 700}, {1, 2, 3, 4}, 1, "everyone"},
        {"today", 1, 25, false, 1, {900, 750, 700}, {1, 2, 3}, 1, "everyone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<GWPaginatedSeries> series = read([&] {
            return GWHighScoreService::getPage(c.page, c.pageSize, "11", "", c.friendsOnly, true, c.timeScope,
                                               replies->onSuccess(), replies->onFailure());
        });
        ASSERT_TRUE(series);
        // Every reply has two sections: the player's own score first, then the page asked for. The
        // first is the same 750 in each case, even on page 2, where the player is not among the
        // listed scores.
        ASSERT_EQ(series->count(), 2u);
        auto* mine = dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(0).get());
        auto* page = dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(1).get());
        ASSERT_TRUE(mine && page && mine->page() && page->page());
        EXPECT_EQ(mine->identifier(), "current_user");
        EXPECT_EQ(valuesOf(mine->page()->objects()), std::vector<int64_t>{750});
        EXPECT_EQ(page->identifier(), c.section);
        EXPECT_EQ(valuesOf(page->page()->objects()), c.scores);
        EXPECT_EQ(ranksOf(page->page()->objects()), c.ranks);
        ASSERT_TRUE(page->page()->header());
        EXPECT_EQ(page->page()->header()->totalPages(), c.totalPages);
        EXPECT_EQ(page->page()->header()->currentPage(), static_cast<uint32_t>(c.page));

        server::HandledRequest sent = lastRead();
        // A time scope of 0 means no limit, and then the parameter is left out rather than sent as
        // 0. The friends parameters likewise appear only when asked for.
        EXPECT_EQ(sent.params.has("interval"), c.timeScope != 0);
        EXPECT_EQ(sent.params.has("friends_leaderboard"), c.friendsOnly);
        EXPECT_EQ(sent.params.get("follower_id"), c.friendsOnly ? std::optional<std::string>("me") : std::nullopt);
        EXPECT_FALSE(sent.params.has("compared_user_id")) << "an empty compared player is not sent";
        EXPECT_EQ(sent.params.get("uses_gc"), std::optional<std::string>("0"));
    }

    // With a compared player the first section holds both scores, the logged-in player's first:
    // 750 comes before Ann's higher 900, so this section is not sorted by score.
    Ref<GWPaginatedSeries> compared = read([&] {
        return GWHighScoreService::getPage(1, "11", std::to_string(ann), false, true, replies->onSuccess(),
                                           replies->onFailure());
    });
    auto* featured = dynamic_cast<GWTableSectionDescription*>(compared->objectAtIndex(0).get());
    ASSERT_TRUE(featured && featured->page());
    EXPECT_EQ(valuesOf(featured->page()->objects()), (std::vector<int64_t>{750, 900}));
}

TEST_F(ScoreQueryTest, ThePageAroundThePlayerAndHisScoresOnEveryBoard) {
    // Scores 1000, 990 ... 940 fill ranks 1 to 7, which puts the player's 935 at rank 8. In pages
    // of three the ranks split into 1-3, 4-6 and 7-8, so his page is the third and holds only 940
    // and 935.
    for (int i = 0; i < 7; ++i) seedPlayer("P" + std::to_string(i), 1000 - i * 10);
    post(me, 935);  // last of eight
    Ref<GWPaginatedSeries> around = read([&] {
        return GWHighScoreService::getPageWithLoggedInUserWithPageSize(3, "11", true, replies->onSuccess(),
                                                                       replies->onFailure());
    });
    EXPECT_EQ(valuesOf(around->objects()), (std::vector<int64_t>{940, 935}));
    ASSERT_TRUE(around->header());
    EXPECT_EQ(around->header()->currentPage(), 3u);
    EXPECT_EQ(lastRead().params.get("near_user_id"), std::optional<std::string>("me"));

    server::LeaderboardRecord fastest;
    fastest.id = 12;
    fastest.name = "Fastest";
    // On this board a lower score is better, and since lower scores may be posted, 40 and 30 are
    // both kept. The reply has to pick 30, which ranks first, and not the larger or the earlier
    // score.
    fastest.descending = false;
    fastest.allowPostingLowerScores = true;
    server->state().scores.defineLeaderboard(fastest);
    server->state().scores.post(me, 12, 40, std::nullopt, std::nullopt);
    server->state().scores.post(me, 12, 30, std::nullopt, std::nullopt);
    Ref<GWPaginatedSeries> all =
        read([&] { return GWHighScoreService::getAllHighScoresForLoggedInUser(replies->onSuccess(), replies->onFailure(), ""); });
    EXPECT_EQ(valuesOf(all->objects()), (std::vector<int64_t>{935, 30})) << "the best of each board, the ascending one's lowest";
    EXPECT_EQ(ranksOf(all->objects()), (std::vector<int32_t>{8, 1}));
}

TEST_F(ScoreQueryTest, TheMapSendsOnlyWhatItHasAndOrdersByDistance) {
    int64_t near = seedPlayer("Near", 500);
    int64_t far = seedPlayer("Far", 900);
    seedPlayer("Nowhere", 950);
    post(me, 100);
    server->state().locations.set(me, 48.8566, 2.3522, true);     // Paris
    server->state().locations.set(near, 48.8049, 2.1204, true);   // Versailles, about 11 miles away
    server->state().locations.set(far, 51.5074, -0.1278, true);   // London, about 213 miles away

    // Without a location there is nothing to measure from, so no coordinates, radius or map_me may
    // be sent, and the result comes in score order.
    Ref<GWPaginatedSeries> everything = read([&] {
        return GWHighScoreService::getHighScoresFromLocation(std::nullopt, 0, 1, "11", replies->onSuccess(),
                                                             replies->onFailure());
    });
    server::HandledRequest sent = lastRead();
    std::vector<std::string> names;
    // rfind(prefix, 0) != 0 means "does not start with prefix". Dropping the signature, the client
    // information and the session leaves the query's own parameters, which are then compared in
    // the order they were sent.
    for (const auto& [name, value] : sent.params.pairs())
        if (name.rfind("oauth_", 0) != 0 && name.rfind("info_", 0) != 0 && name != "session_id") names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"geolocation", "page", "leaderboard_id"}));
    EXPECT_EQ(valuesOf(everything->objects()), (std::vector<int64_t>{900, 500, 100})) << "scores without a place are left out";

    Location paris;
    paris.latitude = 48.8566;
    paris.longitude = 2.3522;
    // The same board within 100 miles of Paris. The player is at distance 0 and Near at about 11,
    // so 100 comes before 500; score order would give the reverse, which is how the test tells the
    // two orders apart.
    Ref<GWPaginatedSeries> around = read([&] {
        return GWHighScoreService::getHighScoresFromLocation(paris, 100, 1, "11", std::string("location"),
                                                             replies->onSuccess(), replies->onFailure());
    });
    sent = lastRead();
    EXPECT_EQ(sent.params.get("radius"), std::optional<std::string>("100"));
    EXPECT_EQ(sent.params.get("lat"), std::optional<std::string>("48.856600"));
    EXPECT_EQ(sent.params.get("map_me"), std::optional<std::string>("location"));
    ASSERT_EQ(valuesOf(around->objects()), (std::vector<int64_t>{100, 500})) << "the player first, London beyond the radius";
    auto* versailles = dynamic_cast<GWHighScore*>(around->objectAtIndex(1).get());
    EXPECT_NEAR(versailles->distance(), 11.0, 1.0);
    EXPECT_NEAR(versailles->latitude(), 48.8049, 1e-9);
}

TEST_F(ScoreQueryTest, ScoreRangesPageUntilAnEmptyPageAndComeBackFromTheCache) {
    // The scores are 100, 140, 180, 220, 260, 300, 340. With a step of 50 each pick must be at
    // least 50 above the last: 100, then 180 (140 is only 40 away), 260 and 340. Two to a page
    // gives two full pages and an empty third. The first player gets an empty name on purpose, for
    // the userName check below.
    for (int i = 0; i < 7; ++i) seedPlayer(i == 0 ? "" : "R" + std::to_string(i), 100 + i * 40);  // 100 ... 340
    seedPlayer("Close", 105);  // within the step of 100: left out
    GWDistributedScoreEnumeratorDelegate* delegate = replies.get();
    Ref<GWDistributedScoreEnumerator> ranges =
        GWDistributedScoreEnumerator::initWithLeaderboardId("11", 2, 50, 100, delegate);
    // Creating the enumerator already asks for page 1; no call to nextPage is needed for the first
    // event.
    ASSERT_TRUE(loop().runUntil([&] { return !replies->events.empty(); }));
    ASSERT_TRUE(ranges->scores());
    EXPECT_EQ(valuesOf(*ranges->scores()), (std::vector<int64_t>{100, 180}));
    auto* first = dynamic_cast<GWAbridgedHighScore*>(ranges->scores()->front().get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->displayText(), "100") << "no display text shows the score";
    EXPECT_EQ(first->leaderboardId(), "11");
    // A player stored without a name arrives as "Player " followed by his id, so the client has
    // something to show.
    EXPECT_EQ(first->userName(), std::optional<std::string>("Player " + first->userId().value_or("?")));

    EXPECT_TRUE(ranges->nextPage());
    ASSERT_TRUE(loop().runUntil([&] { return replies->events.size() == 2; }));
    EXPECT_EQ(valuesOf(*ranges->scores()), (std::vector<int64_t>{260, 340}));
    EXPECT_TRUE(ranges->nextPage());
    ASSERT_TRUE(loop().runUntil([&] { return replies->events.size() == 3; }));
    EXPECT_EQ(replies->events.back(), "end 3");
    // The last page is the empty one, not the last with scores: the end is learned only by asking
    // for a page that brings nothing.
    EXPECT_EQ(ranges->lastPage(), 3);

    const size_t requests = server->requests().size();
    // From here the loop is not run, so the events checked below must have been delivered inside
    // the calls themselves, and the request count must stay as it was.
    ranges->setCurrentPage(2);
    EXPECT_TRUE(ranges->previousPage());
    EXPECT_EQ(replies->events, (std::vector<std::string>{"range 1", "range 2", "end 3", "range 2", "range 1"}))
        << "pages fetched before come from the cache at once";
    EXPECT_EQ(server->requests().size(), requests);
    ranges->setCurrentPage(2);
    EXPECT_FALSE(ranges->nextPage()) << "page 3 is known to be empty";
    // Page numbers below 1 are ignored and the enumerator stays on page 2.
    ranges->setCurrentPage(0);
    ranges->setCurrentPage(-1);
    EXPECT_EQ(ranges->currentPage(), 2);
}

TEST_F(ScoreQueryTest, TheRankEnumeratorPagesAndFindsThePlayer) {
    // Scores 500 down to 460 take ranks 1 to 5 and the player's 445 is sixth. Two to a page makes
    // three pages, with the player on the last.
    for (int i = 0; i < 5; ++i) seedPlayer("E" + std::to_string(i), 500 - i * 10);
    post(me, 445);
    // Set before the enumerator is created, because creation starts the first fetch and its reply
    // goes to the class's delegate.
    GWScoreEnumerator::setDelegate(replies.get());
    Ref<GWScoreEnumerator> pages = GWScoreEnumerator::initWithLeaderboardId("11", 2, 0);
    EXPECT_FALSE(pages->hasScores());
    pages->jumpToPage(3);
    EXPECT_EQ(pages->currentPage(), 1) << "before the first reply the page count is unknown";
    ASSERT_TRUE(loop().runUntil([&] { return replies->events.size() == 1; }));
    EXPECT_EQ(replies->events.back(), "page 1/3");
    EXPECT_EQ(valuesOf(*pages->scores()), (std::vector<int64_t>{500, 490}));
    EXPECT_FALSE(pages->isCurrentUserPage());

    pages->setCurrentPage(1);
    EXPECT_TRUE(pages->hasScores()) << "the current page is not fetched again";
    // Each call moves one page on, from 1 to 2 to 3, without waiting for a reply. Page 2's request
    // is dropped, so only one more event arrives, and it is for page 3.
    EXPECT_TRUE(pages->nextPage());
    EXPECT_TRUE(pages->nextPage()) << "a second ask replaces the first";
    ASSERT_TRUE(loop().runUntil([&] { return replies->events.size() == 2; }));
    EXPECT_EQ(replies->events.back(), "page 3/3");
    EXPECT_TRUE(pages->isCurrentUserPage());
    EXPECT_FALSE(pages->nextPage()) << "on the last page";
    EXPECT_EQ(pages->activeRequest(), nullptr);

    // Going back to page 1 does fetch it again: unlike the range enumerator above, this one
    // reports the page only after a new reply. It also moves away from the player's page, so that
    // pageWithCurrentUser has somewhere to go.
    pages->setCurrentPage(1);
    ASSERT_TRUE(loop().runUntil([&] { return replies->events.size() == 3; }));
    pages->pageWithCurrentUser();
    ASSERT_TRUE(loop().runUntil([&] { return replies->events.size() == 4; }));
    EXPECT_EQ(replies->events.back(), "page 3/3");
    EXPECT_TRUE(pages->isCurrentUserPage());

    server->failures().set(kQueryScorePath, server::FailureRule::withStatus(500));
    pages->setCurrentPage(1);
    ASSERT_TRUE(loop().runUntil([&] { return replies->events.size() == 5; }));
    EXPECT_EQ(replies->events.back(), "page failed");
    // After the failure no scores are held, so those of page 3 cannot be taken for page 1's.
    EXPECT_FALSE(pages->hasScores());
}

TEST_F(ScoreQueryTest, TheLeaderboardListAndObject) {
    int64_t rival = seedPlayer("Rival", 600);
    post(me, 300);
    // Defined after the login, and invisible: the list that follows must leave it out although the
    // server has it.
    server::LeaderboardRecord hidden;
    hidden.id = 13;
    hidden.name = "Hidden";
    hidden.visible = false;
    server->state().scores.defineLeaderboard(hidden);

    Ref<GWPaginatedSeries> list = read([&] {
        return GWLeaderboardService::getLeaderboardsComparisonWithUser(std::to_string(rival), replies->onSuccess(),
                                                                      replies->onFailure());
    });
    ASSERT_EQ(list->count(), 1u) << "an invisible board is not listed";
    auto* board = dynamic_cast<GWLeaderboard*>(list->objectAtIndex(0).get());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->leaderboardId(), "11");
    EXPECT_EQ(board->name(), "Wins");
    EXPECT_TRUE(board->descendingScoreOrder());
    ASSERT_TRUE(board->currentUserScore() && board->isComparison());
    EXPECT_EQ(board->currentUserScore()->score(), 300);
    EXPECT_EQ(board->comparedToUser()->name(), "Rival");

    GWLeaderboard::setDelegate(replies.get());
    // Only filter 1 asks for friends. The player follows nobody, so that board has just his own
    // score, while filters 0 and 2 bring both 600 and 300.
    for (int32_t filter : {1, 0, 2}) {
        SCOPED_TRACE(filter);
        ASSERT_TRUE(board->downloadHighScoresWithFilter(filter));
        // Counting after the call works because the reply is delivered only once the loop runs.
        size_t before = replies->events.size();
        ASSERT_TRUE(loop().runUntil([&] { return replies->events.size() > before; }));
        EXPECT_EQ(replies->events.back(), filter == 1 ? "board 1" : "board 2") << "the last section's scores";
        EXPECT_EQ(lastRead().params.has("friends_leaderboard"), filter == 1);
    }

    EXPECT_FALSE(GWLeaderboard::leaderboard("99")) << "not in the local table";
    Ref<GWLeaderboard> local = GWLeaderboard::leaderboard("11");
    ASSERT_TRUE(local);
    // The player's 300 was written straight into the server's state, so the local table has never
    // seen it.
    EXPECT_FALSE(local->highScoreForCurrentUser()) << "nothing stored locally yet";
    // The score is written locally before any request leaves, so the lines below can read it
    // without running the loop.
    GWHighScoreService::setHighScore(321, "11", replies->onSuccess(), replies->onFailure());
    ASSERT_TRUE(local->highScoreForCurrentUser());
    EXPECT_EQ(local->highScoreForCurrentUser()->score(), 321);
    std::vector<Ref<GWHighScore>> mine = GWHighScore::allHighScoresForCurrentUser();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]->leaderboardId(), "11");
}

TEST_F(ScoreQueryTest, AnAttachmentDownloadsOnceAndALostOneIsReportedOnce) {
    // Two scores with attachments; the storage holds the first one's bytes only.
    GWHighScoreBatch batch;
    // The zero in the middle makes sure the attachment is handled by its length: treated as a C
    // string it would end after "replay".
    const GWData bytes{'r', 'e', 'p', 'l', 'a', 'y', 0, 1, 2};
    batch.push_back(GWPointer<GWHighScoreBatchEntry>(new GWHighScoreBatchEntry("11", 70, std::string("Kept"), {}, bytes)));
    const int before = replies->successes;
    ASSERT_TRUE(GWHighScoreService::submitHighScoreBatch(batch, {.silently = true}, replies->onSuccess(), replies->onFailure()));
    settle(before);
    int64_t lostOwner = seedPlayer("Lost", 50);
    (void)lostOwner;
    auto scores = server->state().scores.scores(11);
    ASSERT_EQ(scores.size(), 2u);
    ASSERT_TRUE(scores[0].blobKey) << "has_blob reached the server";
    // Only the score of 70 gets bytes under its key. The score of 50 is then marked as having an
    // attachment without any being stored, so its download has to fail.
    server->state().cloud.putObject(*scores[0].blobKey, std::string(bytes.begin(), bytes.end()));
    server->state().scores.attachBlob(scores[1].id);

    Ref<GWPaginatedSeries> page = read([&] {
        return GWHighScoreService::getPage(1, "11", false, true, replies->onSuccess(), replies->onFailure());
    });
    std::vector<Ref<Object>> objects = scoreReplyObjects(page.get());
    ASSERT_EQ(objects.size(), 2u);
    auto* kept = dynamic_cast<GWHighScore*>(objects[0].get());
    auto* lost = dynamic_cast<GWHighScore*>(objects[1].get());
    ASSERT_TRUE(kept && lost && kept->hasBlob() && lost->hasBlob());
    // The event text comes from the display text; without one it would show the score, "no blob
    // 50".
    lost->setDisplayText(std::string("Lost"));

    // The delegate lives on the stack and is registered by address, so it has to be unregistered
    // before the test returns. That happens further down, or in TearDown if an ASSERT ends the
    // test early.
    ScoreDelegate delegate(replies.get());
    GWHighScore::setDelegate(&delegate);
    ASSERT_TRUE(kept->downloadBlob());
    ASSERT_TRUE(lost->downloadBlob());
    ASSERT_TRUE(loop().runUntil([&] { return replies->events.size() == 2; }));
    loop().runUntilIdle();
    // The two downloads run side by side: either may finish first.
    std::vector<std::string> events = replies->events;
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"blob Kept", "no blob Lost"}));
    ASSERT_TRUE(kept->blob());
    EXPECT_EQ(*kept->blob(), bytes);
    // The return value tells whether a download was started, not whether the blob is available:
    // here it is false, yet the delegate is told of the blob during the call.
    EXPECT_FALSE(kept->downloadBlob()) << "a held blob is delivered at once";
    EXPECT_EQ(replies->events.back(), "blob Kept");

    // Counts the requests that tell the server the lost score's attachment is gone. Each
    // comparison adds 0 or 1.
    auto reports = [&] {
        size_t n = 0;
        for (const auto& r : server->requests()) n += r.path == "high_scores/" + *lost->resourceId() + "/invalidate_blob.xml";
        return n;
    };
    ASSERT_TRUE(loop().runUntil([&] { return reports() > 0; }));
    // Gives a repeated report a second of loop time to show up before the count is checked to be
    // still one.
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(reports(), 1u);
    EXPECT_FALSE(server->state().scores.score(std::stoll(*lost->resourceId()))->blobKey) << "no longer announced";
    // The report removed the key on the server; putting it back, still without stored bytes, lets
    // the last download below fail in the same way.
    server->state().scores.attachBlob(std::stoll(*lost->resourceId()));

    Ref<GWHighScore> plain = GWHighScore::initForSubmissionWithScore(5);
    EXPECT_FALSE(plain->downloadBlob());
    EXPECT_EQ(replies->events.back(), "no blob 5") << "without an attachment the delegate hears at once";

    ASSERT_TRUE(lost->downloadBlob()) << "attachment announced again";
    // Cleared while the download is still under way, so its end finds no delegate. The event count
    // noted next must then stay the same.
    GWHighScore::setDelegate(nullptr);
    const size_t heard = replies->events.size();
    // The download fails as the first did (its report is the sign that it ended): nothing is left
    // running when the test ends.
    ASSERT_TRUE(loop().runUntil([&] { return reports() == 2; }));
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(replies->events.size(), heard) << "without a delegate the finished download tells no one";
}

}  // namespace
}  // namespace gw::testing
