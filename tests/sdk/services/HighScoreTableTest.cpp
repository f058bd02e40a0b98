/*
 * Runs the local high-score table through its whole life: creation, posting, trimming, syncing,
 * migration and damaged data. The fixture fixes the clock, the last sync date, the boards and
 * their parents, so the expected sync times and orders are exact. Scores enter through
 * localSetHighScore, mostly by way of the fixture's post, and are checked through the reading
 * functions or plain SQL on the same database. Two results matter for a post: what the table
 * keeps, and whether the submit flag asks for the score to go to the server.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWOfflineDatabase.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWOfflineStoreClients.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/sdk/services/OfflineDatabaseServicesHost.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

using HS = GWHighScoreServicePrivate;

// The two times differ so that a row's sync time tells how it was settled: kNow for a score
// settled as it was posted, kLastSync for a pending row that a later post replaced.
constexpr long long kNow = 1'800'000'000;
constexpr long long kLastSync = 1'700'000'000;

// The maps are open to the tests, which add boards and change their flags between posts; each
// question is answered from the maps as they stand at that moment.
struct FakeEnvironment : GWHighScoreEnvironment {
    GWNullableString user = std::string("7");
    std::map<std::string, GWLocalLeaderboardDetails> boards;
    std::map<std::string, std::vector<std::string>> parents;

    GWNullableString localUserId() override { return user; }
    // An id that is not in the map gives nullopt, which is how a test presents an unknown board.
    std::optional<GWLocalLeaderboardDetails> getLeaderboardDetails(const std::string& id) override {
        auto it = boards.find(id);
        if (it == boards.end()) return std::nullopt;
        return it->second;
    }
    long long getLastSyncDateUnixForUserId(const std::string&) override { return kLastSync; }
    // Indexing adds an empty list for an id not seen before, so a board without parents ends the
    // feeding of aggregates there.
    std::vector<std::string> getAggregateParents(const std::string& id) override { return parents[id]; }
    long long nowUnix() override { return kNow; }
};

// Gives the offline service the high-score setup to run; this is how the table exists before a
// test's first line.
struct HighScoreClients : GWOfflineStoreClients {
    void setupOfflineTables() override { HS::setupOfflineSupport(false); }
};

class HighScoreTableTest : public test::PlatformTest {
protected:
    // The environment, the host and the store clients must be in place before initializeService,
    // which opens the database and has the clients set up their tables. A null database fails the
    // assertion here, and gtest then skips the test body.
    void SetUp() override {
        PlatformTest::SetUp();
        // The flags are, in order, descending order, lower scores allowed, and aggregate; tests
        // that need an aggregate add a board with the third one set.
        env_.boards["1"] = {true, false, false};   // descending
        env_.boards["2"] = {false, false, false};  // ascending
        env_.boards["3"] = {true, true, false};    // lower scores allowed
        HS::setEnvironment(&env_);
        GWServicesHost::install(&host_);
        GWOfflineService::setStoreClients(&clients_);
        GWOfflineService::initializeService();
        ASSERT_NE(GWOfflineService::database(), nullptr);
    }
    // The high-score support ends while the service is still up. The pointers are then cleared
    // because they lead to members of this fixture, which is destroyed right after the test.
    void TearDown() override {
        HS::teardownOfflineSupport();
        GWOfflineService::shutdownService();
        GWServicesHost::install(nullptr);
        GWOfflineService::setStoreClients(nullptr);
        HS::setEnvironment(nullptr);
        PlatformTest::TearDown();
    }

    // Returns the submit flag, not the result of localSetHighScore: the question is whether the
    // score should be sent, which can be true even when nothing was stored. The user is the one
    // FakeEnvironment reports as local.
    bool post(long long score, const std::string& board, const std::optional<std::string>& blob = std::nullopt) {
        bool submit = false;
        HS::localSetHighScore(score, board, "7", {.blob = blob}, &submit);
        return submit;
    }
    // Keeps the order of the rows, so comparing with a list checks the ranking as well as the
    // contents.
    static std::vector<long long> scores(const std::vector<GWLocalHighScore>& rows) {
        std::vector<long long> out;
        for (const auto& row : rows) out.push_back(row.score);
        return out;
    }
    // A failed assertion leaves only this helper, not the test that called it; the statement is
    // printed to show which one failed.
    static void exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(GWOfflineService::database(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    FakeEnvironment env_;
    test::OfflineDatabaseServicesHost host_;
    HighScoreClients clients_;
};

// With no rows, the lookups must report that there is no score rather than hand back a best of 0,
// which would be a valid score.
TEST_F(HighScoreTableTest, NewDatabaseGetsCurrentVersion) {
    EXPECT_EQ(GWOfflineService::getTableVersion("high_scores"), HS::kTableVersion);
    EXPECT_TRUE(HS::getHighScoresLocal("1").empty());
    long long best = -1;
    EXPECT_FALSE(HS::getPreviousHighScoreLocal(&best, "1"));
    EXPECT_FALSE(HS::getHighScoreForUser("7", "1", true).has_value());
}

// After a pending 100, a 90 and a second 100 are not worth sending, but the same 100 with a blob
// is. That repeat updates the existing row, so the board holds 100 and 90 and not 100 twice.
TEST_F(HighScoreTableTest, SubmitDecisionOnADescendingBoard) {
    ASSERT_TRUE(post(100, "1"));  // first score: pending
    struct Case { long long score; std::optional<std::string> blob; bool submit; };
    const Case cases[] = {
        {90, std::nullopt, false},
        {100, std::nullopt, false},
        {100, std::string("att"), true},
    };
    for (const Case& c : cases) EXPECT_EQ(post(c.score, "1", c.blob), c.submit) << c.score;

    auto rows = HS::getHighScoresLocal("1");
    ASSERT_EQ(scores(rows), (std::vector<long long>{100, 90}));
    EXPECT_EQ(rows[1].serverSyncAt, kNow);  // a lower score is settled at once
    EXPECT_EQ(rows[0].blob, std::string("att"));

    // 110 beats 100 and takes over as the pending row, so the board reads 110, 100, 90 with ranks
    // counted from 1.
    EXPECT_TRUE(post(110, "1"));
    auto pending = HS::getPendingHighScores("7");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].score, 110);
    rows = HS::getHighScoresLocal("1");
    EXPECT_EQ(rows[1].score, 100);
    EXPECT_EQ(rows[1].serverSyncAt, kLastSync);  // older pending row marked as synced
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 2);
}

// Eleven scores go to each board and one must fall out: on the descending board the 1, on the
// ascending board the 11. The best is then the first of each list, 11 and 1.
TEST_F(HighScoreTableTest, KeepsTheTenBestByBoardOrder) {
    struct Case { std::string board; std::vector<long long> expected; };
    const Case cases[] = {
        {"1", {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
        {"2", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        for (long long s = 1; s <= 11; ++s) HS::localSetHighScore(s, c.board, "7");
        EXPECT_EQ(scores(HS::getHighScoresLocal(c.board)), c.expected) << c.board;
        long long best = 0;
        ASSERT_TRUE(HS::getPreviousHighScoreLocal(&best, c.board));
        EXPECT_EQ(best, c.expected.front());
    }
    // Counts the table itself, as a listing limited to ten would hide rows that were never
    // deleted: two boards with ten rows each make 20.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(GWOfflineService::database(), "SELECT count(*) FROM high_scores", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 20);
    sqlite3_finalize(st);
}

// At most one row of a board waits for the server: on a keep-best board the best, on one that allows
// lower scores the newest; the others are marked synced at the last sync time.
TEST_F(HighScoreTableTest, OnlyOneRowOfABoardStaysPending) {
    struct Case {
        const char* board;
        std::vector<long long> posts;
        std::map<long long, std::optional<long long>> syncAt;  // by score; nil: pending
    };
    const Case cases[] = {
        // keep-best: 60 is not worth sending and settled now; 50 gave way to the better 70
        {"1", {50, 70, 60}, {{50, kLastSync}, {60, kNow}, {70, std::nullopt}}},
        // lower scores allowed: every post is sent, and the newest is the one that waits
        {"3", {50, 40, 45}, {{50, kLastSync}, {40, kLastSync}, {45, std::nullopt}}},
    };
    // Traced on board 3: 50 waits, 40 arrives and settles 50 at kLastSync, then 45 does the same
    // to 40 and is left waiting. The cases use different boards, so neither sees the other's rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        for (long long score : c.posts) post(score, c.board);
        std::map<long long, std::optional<long long>> syncAt;
        // Keying by score works because a case posts no score twice; comparing whole maps also
        // catches a missing or an extra row.
        for (const auto& row : HS::getHighScoresLocal(c.board)) syncAt[row.score] = row.serverSyncAt;
        EXPECT_EQ(syncAt, c.syncAt);
    }
}

// Board 404 is absent from the environment and board 9 is an aggregate, which is fed only through
// its children. Neither stores the score, yet the submit flag is set so that it still reaches the
// server.
TEST_F(HighScoreTableTest, UnknownBoardAndDirectAggregateWritesAreNotStoredButSubmitted) {
    env_.boards["9"] = {true, false, true};
    for (const char* board : {"404", "9"}) {
        bool submit = false;
        EXPECT_FALSE(HS::localSetHighScore(5, board, "7", {}, &submit));
        EXPECT_TRUE(submit);
        EXPECT_TRUE(HS::getHighScoresLocal(board).empty());
    }
}

// The first post sends 80 up from board 1 to 9 and on to 10. The second is 30 lower, so both
// aggregates go from 80 to 50 and keep both rows.
TEST_F(HighScoreTableTest, AggregatesAreFedWithTheDifferenceAndStoredSettled) {
    env_.boards["9"] = {true, false, true};
    env_.boards["10"] = {true, false, true};  // aggregate of the aggregate
    env_.parents["1"] = {"9"};
    env_.parents["9"] = {"10"};
    post(80, "1");
    // From here the board's newest score counts even when it is lower, so the change passed upward
    // is 50 - 80 = -30.
    env_.boards["1"].allowPostingLowerScores = true;
    post(50, "1");  // feeds -30
    for (const char* board : {"9", "10"}) {
        auto rows = HS::getHighScoresLocal(board);
        ASSERT_FALSE(rows.empty()) << board;
        EXPECT_EQ(rows[0].score, 80) << board;
        // With false the lookup gives the latest row, here 50, although 80 is still the best.
        auto last = HS::getHighScoreForUser("7", board, false);
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->score, 50) << board;
        EXPECT_EQ(last->serverSyncAt, kNow);
    }
    for (const auto& row : HS::getPendingHighScores("7")) EXPECT_EQ(row.leaderboardId, "1");
}

// Board 9 is its own parent, so following parents without a stop would never end; reaching the
// expectations is already part of the check.
TEST_F(HighScoreTableTest, AggregateLoopDoesNotRecurseForever) {
    env_.boards["9"] = {true, false, true};
    env_.parents["1"] = {"9"};
    env_.parents["9"] = {"9"};
    EXPECT_TRUE(post(10, "1"));
    EXPECT_FALSE(HS::getHighScoresLocal("9").empty());
}

// The stored score is one below the largest long long, so adding 10 would pass the limit by 9.
// Signed overflow is undefined in C++, hence the sum has to stop at the maximum.
TEST_F(HighScoreTableTest, AddToExistingSaturatesInsteadOfOverflowing) {
    HS::localSetHighScore(std::numeric_limits<long long>::max() - 1, "1", "7");
    HS::localSetHighScore(10, "1", "7", {.addToExisting = true});
    long long best = 0;
    ASSERT_TRUE(HS::getPreviousHighScoreLocal(&best, "1"));
    EXPECT_EQ(best, std::numeric_limits<long long>::max());
}

// A score that arrives with a server date is already known there: the date becomes the row's sync
// time, and nothing is left to send.
TEST_F(HighScoreTableTest, ServerDateSettlesTheRow) {
    HS::localSetHighScore(5, "1", "7", {.serverDate = 1234});
    auto row = HS::getHighScoreForUser("7", "1", true);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->serverSyncAt, 1234);
    EXPECT_TRUE(HS::getPendingHighScores("7").empty());
}

// User id 0 marks rows stored without a player. They are inserted with no sync time, so once
// claimed for user 7 both boards have a pending score.
TEST_F(HighScoreTableTest, ScoresFromBeforeLoginAreClaimed) {
    exec("INSERT INTO high_scores (user_id, leaderboard_id, score) VALUES (0, 1, 3), (0, 2, 4)");
    auto boards = HS::claimNullUserScores("7");
    EXPECT_EQ(boards.size(), 2u);
    EXPECT_EQ(HS::getPendingHighScores("7").size(), 2u);
}

TEST_F(HighScoreTableTest, OlderLayoutsAreMigratedOnceKeepingRowsWithoutAFailedStatement) {
    struct Layout {
        int version;          // 0: made before versions were kept
        const char* columns;  // besides user_id, leaderboard_id, score and server_sync_at
    };
    // Version 1 appears with and without display_text, so the version alone does not tell which
    // columns exist. Adding a column that is already there would be a failed statement.
    for (Layout layout : {Layout{1, ""}, Layout{1, "display_text TEXT DEFAULT NULL,"},
                          Layout{2, "display_text TEXT DEFAULT NULL,custom_data TEXT DEFAULT NULL,"}, Layout{0, ""},
                          Layout{3, "display_text TEXT,custom_data TEXT,blob BLOB,"}}) {
        SCOPED_TRACE(std::to_string(layout.version) + " " + layout.columns);
        exec("DROP TABLE high_scores");
        exec((std::string("CREATE TABLE high_scores(user_id INTEGER NOT NULL,leaderboard_id INTEGER NOT NULL,score INTEGER "
                          "DEFAULT 0,") + layout.columns + "server_sync_at INTEGER DEFAULT NULL,UNIQUE(leaderboard_id, user_id, score))")
                 .c_str());
        exec("INSERT INTO high_scores (user_id, leaderboard_id, score) VALUES (7, 1, 42)");
        // The fixture has already recorded the current version; left in place, it would make the
        // old table pass for a migrated one. Layout 0 then stays without a version.
        exec("DELETE FROM table_versions WHERE name = 'high_scores'");
        if (layout.version) GWOfflineService::setTableVersion("high_scores", layout.version);
        // Capturing starts after the old table has been built, so only messages from the setup are
        // counted.
        test::LogCapture log;
        for (int start = 0; start < 2; ++start) HS::setupOfflineSupport(false);  // and again at the next start
        EXPECT_EQ(log.count("GWSqlQuery"), 0u) << (log.lines.empty() ? "" : log.lines.front());
        EXPECT_EQ(GWOfflineService::getTableVersion("high_scores"), 3);
        // Fills the columns that older layouts lack, which proves they were added; the 42 beside
        // the new 50 proves the old row survived.
        HS::localSetHighScore(50, "1", "7", {.displayText = std::string("fifty"), .customData = std::string("c"), .blob = std::string("b")});
        const auto rows = HS::getHighScoresLocal("1");
        EXPECT_EQ(scores(rows), (std::vector<long long>{50, 42}));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].displayText.value_or(""), "fifty");
        EXPECT_EQ(rows[0].customData.value_or(""), "c");
    }
}

// A failed write still sets the submit flag, so a score that cannot be kept locally is not lost to
// the server.
TEST_F(HighScoreTableTest, MissingTableReportsFailureWithoutCrashing) {
    exec("DROP TABLE high_scores");
    bool submit = false;
    EXPECT_FALSE(HS::localSetHighScore(5, "1", "7", {}, &submit));
    EXPECT_TRUE(submit);
    EXPECT_TRUE(HS::getHighScoresLocal("1").empty());
}

TEST_F(HighScoreTableTest, BadStoredRowsReadWithoutCrashing) {
    // SQLite lets a column hold values of other types, so such rows can exist. The two do not
    // clash under the unique key, because their scores differ and NULL equals nothing there.
    exec("INSERT INTO high_scores (user_id, leaderboard_id, score, display_text, custom_data, server_sync_at, blob) "
         "VALUES (7, 1, 'abc', 12, x'00ff', 'soon', 'text-not-blob'),"
         "       (7, 1, NULL, NULL, NULL, NULL, NULL)");
    auto rows = HS::getHighScoresLocal("1");
    EXPECT_EQ(rows.size(), 2u);
    for (const auto& row : rows) EXPECT_EQ(row.userId, "7");
    // The text 'soon' counts as a sync time, so only the row with NULL is pending.
    EXPECT_EQ(HS::getPendingHighScores("7").size(), 1u);
    EXPECT_TRUE(post(1, "1"));  // a text score sorts above numbers, yet writing still works
}

}  // namespace
}  // namespace gw
