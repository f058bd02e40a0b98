// Scores posted by the game, through the facade, to the loopback server: the local-first write, the
// batch of 0.05 s, the server's keep-best and keep-all boards, and rows that stay pending through
// server failures until the next login sends them once.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/scores/GWLeaderboard_Sync.h"
#include "tests/sdk/gameweave/FacadeSupport.h"
#include "tests/sdk/services/Outcome.h"

namespace gw::testing {
namespace {

constexpr const char* kSubmissionScorePath = "client_applications/@me/high_scores.xml";

class ScoreSubmissionTest : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        GameweaveUserOptions::setUserApprovedWeave();
        server::LeaderboardRecord best;
        best.id = 11;
        best.name = "Wins";
        server->state().scores.defineLeaderboard(best);
        server::LeaderboardRecord every;
        every.id = 12;
        every.name = "Fastest";
        every.descending = false;
        every.allowPostingLowerScores = true;
        server->state().scores.defineLeaderboard(every);
        outcome = make<Outcome>();
    }

    // Starts the SDK and waits until the login and what follows it (the login check's announcements)
    // have been answered.
    void login() {
        start();
        waitForLogins(++logins);
        ASSERT_TRUE(loop().runUntil([] { return GameweaveSession::provider()->pendingRequests().empty(); }));
        loop().runUntilIdle();
    }
    void restart() {
        Gameweave::shutdown();
        loop().runUntilIdle();
        login();
    }
    // The score posts the server answered, in order.
    std::vector<server::HandledRequest> posts() const {
        std::vector<server::HandledRequest> found;
        for (auto& r : server->requests()) {
            if (r.path == kSubmissionScorePath) found.push_back(r);
        }
        return found;
    }
    // Lets the batch delay pass, then waits for the server to have answered `n` posts in all.
    void waitForPosts(size_t n) {
        loop().advance(GWHighScoreService::kDispatchDelay);
        ASSERT_TRUE(loop().runUntil([&] { return posts().size() >= n; }));
        loop().runUntilIdle();
    }
    std::vector<int64_t> serverScores(int64_t board) {
        std::vector<int64_t> values;
        for (const auto& s : server->state().scores.scores(board)) values.push_back(s.score);
        return values;
    }
    size_t pendingRows() {
        return GWHighScoreServicePrivate::getPendingHighScores(GameweaveUserOptions::lastLoggedInUserId()).size();
    }

    Ref<Outcome> outcome;
    size_t logins = 0;
};

TEST_F(ScoreSubmissionTest, LoginStoresTheBoardsAndTheLocalPlayer) {
    login();
    EXPECT_TRUE(GWLeaderboardService::hasLeaderboards());
    Ref<GWLeaderboard_Sync> fastest = GWLeaderboardService::getLeaderboardDetails("12");
    ASSERT_TRUE(fastest);
    EXPECT_FALSE(fastest->descendingSortOrder());
    EXPECT_TRUE(fastest->allowPostingLowerScores());
    Ref<GWUser> me = GWUserService::getLocalUser(GameweaveUserOptions::lastLoggedInUserId());
    ASSERT_TRUE(me);
    EXPECT_EQ(me->name(), GameweaveUserOptions::localUser()->name());
}

// The bundle's offline configuration is applied at start-up, before any reply: its boards are kept
// without a sync date and its game profile facts reach the facade.
TEST_F(ScoreSubmissionTest, TheBundledConfigurationSeedsBoardsAndTheGameProfileBeforeTheLogin) {
    test::TempDir bundle;
    std::ofstream(bundle.path() / "gameweave_offline_config.xml")
        << "<resources><game_profile_page_info><id>77</id><name>Tafl</name><has_leaderboards>true</has_leaderboards>"
           "</game_profile_page_info><offline><leaderboards><leaderboard><id>21</id><name>Escapes</name>"
           "<active>true</active><descending_sort_order>false</descending_sort_order><visible>true</visible>"
           "<start_version>0000.00.00</start_version><end_version>9999.99.99</end_version></leaderboard>"
           "</leaderboards><leaderboard_aggregations/></offline></resources>";
    const char* old = std::getenv("GW_BUNDLE_DIR");
    const std::string saved = old ? old : "";
    ::setenv("GW_BUNDLE_DIR", bundle.path().c_str(), 1);
    start();
    if (old) ::setenv("GW_BUNDLE_DIR", saved.c_str(), 1); else ::unsetenv("GW_BUNDLE_DIR");

    Ref<GWLeaderboard_Sync> escapes = GWLeaderboardService::getLeaderboardDetails("21");
    ASSERT_TRUE(escapes) << "stored before the login's reply";
    EXPECT_EQ(escapes->name(), "Escapes");
    EXPECT_FALSE(escapes->descendingSortOrder());
    Ref<GWGameProfilePageInfo> info = GameweaveUserOptions::localGameProfileInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name(), "Tafl");
    EXPECT_EQ(GameweaveUserOptions::clientApplicationId(), "77");
    waitForLogins(++logins);
}

TEST_F(ScoreSubmissionTest, ScoresPostedWithinTheBatchDelayLeaveAsOneRequest) {
    login();
    GWHighScoreService::setHighScore(100, "11", outcome->onSuccess(), outcome->onFailure());
    loop().advance(0.01);
    GWHighScoreService::setHighScore(42, "12", outcome->onSuccess(), outcome->onFailure(),
                                     {.displayText = "forty-two", .silently = true});
    EXPECT_EQ(outcome->successes, 2);  // the local writes, before any request
    EXPECT_EQ(pendingRows(), 2u);
    EXPECT_TRUE(posts().empty());
    waitForPosts(1);

    auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].status, 200);
    EXPECT_EQ(sent[0].params.all("high_scores[][leaderboard_id]"), (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(sent[0].params.all("high_scores[][score]"), (std::vector<std::string>{"100", "42"}));
    EXPECT_EQ(sent[0].params.all("high_scores[][display_text]"), std::vector<std::string>{"forty-two"});
    EXPECT_EQ(sent[0].params.all("high_scores[][has_blob]"), (std::vector<std::string>{"0", "0"}));
    EXPECT_TRUE(sent[0].params.all("high_scores[][gamecenter_timestamp]").empty());
    EXPECT_EQ(serverScores(11), std::vector<int64_t>{100});
    EXPECT_EQ(serverScores(12), std::vector<int64_t>{42});
    EXPECT_TRUE(loop().runUntil([&] { return pendingRows() == 0; }));
}

TEST_F(ScoreSubmissionTest, KeepBestAndKeepAllBoards) {
    login();
    struct Post {
        const char* board;
        long long score;
        bool sent;  // worth sending by the local table
    };
    const Post table[] = {
        {"11", 50, true},  {"11", 40, false}, {"11", 50, false}, {"11", 70, true},
        {"12", 30, true},  {"12", 45, true},  {"12", 20, true},
    };
    size_t expectedPosts = 0;
    for (const Post& post : table) {
        GWHighScoreService::setHighScore(post.score, post.board, outcome->onSuccess(), outcome->onFailure());
        if (post.sent) waitForPosts(++expectedPosts);
        loop().advance(1.0);
        loop().runUntilIdle();
        EXPECT_EQ(posts().size(), expectedPosts) << post.board << " " << post.score;
    }
    EXPECT_EQ(outcome->successes, 7);
    EXPECT_EQ(serverScores(11), std::vector<int64_t>{70});
    EXPECT_EQ(serverScores(12), (std::vector<int64_t>{20, 30, 45}));
    auto ranks = server->state().scores.scores(12);
    EXPECT_EQ(ranks[0].rank, 1);
    EXPECT_EQ(ranks[2].rank, 3);
}

TEST_F(ScoreSubmissionTest, FailedPostsStayPendingAndTheNextLoginSendsThemOnce) {
    login();
    for (auto rule : {server::FailureRule::withStatus(500), server::FailureRule::of(server::FailureRule::Kind::Garbage, 0)}) {
        server->failures().set(kSubmissionScorePath, rule);
        GWHighScoreService::setHighScore(static_cast<long long>(posts().size() + 1) * 100, "11", outcome->onSuccess(),
                                         outcome->onFailure());
        waitForPosts(posts().size() + 1);
        EXPECT_EQ(pendingRows(), 1u);
    }
    server->failures().clearAll();

    restart();
    waitForPosts(3);
    EXPECT_EQ(serverScores(11), std::vector<int64_t>{200});
    EXPECT_TRUE(loop().runUntil([&] { return pendingRows() == 0; }));

    restart();
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(posts().size(), 3u);
}

TEST_F(ScoreSubmissionTest, ScoresPostedOfflineOrDeferredWaitForTheNextLogin) {
    login();
    GWHighScoreService::setHighScore(5, "12", outcome->onSuccess(), outcome->onFailure(), {.deferred = true});
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_TRUE(posts().empty());
    ASSERT_TRUE(GWNotification::sharedInstance().defaultBackgroundNotice());
    EXPECT_EQ(GWNotification::sharedInstance().defaultBackgroundNotice()->notificationText(),
              "New high score! Saving locally.");
    EXPECT_EQ(pendingRows(), 1u);
    restart();
    waitForPosts(1);
    EXPECT_EQ(serverScores(12), std::vector<int64_t>{5});
}

// Scores deferred on a board: the newest waits for the server on a board that allows lower scores,
// the best on a keep-best board; the next login sends those two.
TEST_F(ScoreSubmissionTest, DeferredScoresLeaveOneRowABoardForTheNextLogin) {
    login();
    for (long long score : {30, 45, 20})
        GWHighScoreService::setHighScore(score, "12", outcome->onSuccess(), outcome->onFailure(),
                                         {.silently = true, .deferred = true});
    for (long long score : {60, 80, 70})
        GWHighScoreService::setHighScore(score, "11", outcome->onSuccess(), outcome->onFailure(),
                                         {.silently = true, .deferred = true});
    EXPECT_EQ(pendingRows(), 2u);
    restart();
    waitForPosts(1);
    EXPECT_EQ(serverScores(12), std::vector<int64_t>{20});
    EXPECT_EQ(serverScores(11), std::vector<int64_t>{80});
    EXPECT_TRUE(loop().runUntil([&] { return pendingRows() == 0; }));
}

// Scores stored before anyone logged in become the player's at his next login; on a keep-best board
// only his best of them and his own waits for the server, the others count as synced. On a board that
// allows lower scores each is a score of its own and is sent.
TEST_F(ScoreSubmissionTest, ScoresStoredBeforeLoginAreAdoptedWithOneRowABoardPending) {
    login();
    const std::string me = GameweaveUserOptions::lastLoggedInUserId();
    const std::string rows = "INSERT INTO high_scores (user_id, leaderboard_id, score) VALUES "
                             "(0, 11, 30), (0, 11, 50), (" + me + ", 11, 40), (0, 12, 25), (0, 12, 35)";
    ASSERT_EQ(sqlite3_exec(GWOfflineService::database(), rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    restart();
    waitForPosts(1);
    EXPECT_TRUE(loop().runUntil([&] { return pendingRows() == 0; }));
    std::vector<std::string> sent;
    for (const auto& post : posts())
        for (const auto& [name, value] : post.params.pairs())
            if (name == "high_scores[][score]") sent.push_back(value);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"25", "35", "50"}));
    EXPECT_EQ(serverScores(11), std::vector<int64_t>{50});
    EXPECT_EQ(serverScores(12), (std::vector<int64_t>{25, 35}));
}

// The server stores a post once per key: sent again it answers the score stored then; a key names one
// score only; on a keep-best board a post that a better score replaced since stores nothing.
TEST_F(ScoreSubmissionTest, APostSentAgainWithItsKeyIsStoredOnce) {
    login();
    auto send = [&](const char* board, long long score, const char* key) {
        GWHighScoreBatch batch;
        batch.push_back(GWPointer<GWHighScoreBatchEntry>(new GWHighScoreBatchEntry(board, score, {}, {}, {})));
        batch.back()->postKey = std::string(key);
        const size_t before = posts().size();
        const int answered = outcome->successes + outcome->failures;
        GWHighScoreService::submitHighScoreBatch(batch, {.silently = true}, outcome->onSuccess(), outcome->onFailure());
        // The server has the post, and the client its reply (which may come well after the post).
        ASSERT_TRUE(loop().runUntil([&] { return posts().size() > before && outcome->successes + outcome->failures > answered; }));
        loop().runUntilIdle();
    };
    send("12", 30, "k1");
    send("12", 30, "k1");
    EXPECT_EQ(serverScores(12), std::vector<int64_t>{30});
    EXPECT_EQ(outcome->successes, 2);
    send("12", 40, "k1");
    EXPECT_EQ(posts().back().status, 409);
    EXPECT_EQ(serverScores(12), std::vector<int64_t>{30});

    send("11", 50, "a");
    send("11", 80, "b");
    send("11", 50, "a");
    send("11", 50, "a");
    EXPECT_EQ(serverScores(11), std::vector<int64_t>{80});
    EXPECT_EQ(posts().back().status, 200);
}

TEST_F(ScoreSubmissionTest, AnEmptyBatchFailsWithoutARequest) {
    login();
    GWHighScoreBatch batch;
    batch.push_back(GWPointer<GWHighScoreBatchEntry>(new GWHighScoreBatchEntry("", 5, {}, {}, {})));
    EXPECT_FALSE(GWHighScoreService::submitHighScoreBatch(batch, {.silently = true}, outcome->onSuccess(), outcome->onFailure()));
    EXPECT_EQ(outcome->failures, 1);
    loop().runUntilIdle();
    EXPECT_TRUE(posts().empty());
}

}  // namespace
}  // namespace gw::testing
