// Scores and achievements mirrored to the Game Center stand-in beside the loopback server, through a
// running SDK with the real bridge: one result for both sides, given once after both have answered;
// the Game-Center-only reports of a player who declined the SDK; and the mirror agreeing with the
// local tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gamecenter/GameCenter.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/scores/GWGameCenterHighScore.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "tests/sdk/gameweave/SdkSessionFixture.h"
#include "tests/sdk/services/Outcome.h"

namespace gw::testing {
namespace {

// Maps board 11 and achievement 501 only. Board 12 and achievement 502 exist on the server but
// have no Game Center identifier, so the tests can tell what is mirrored from what the server
// alone receives.
constexpr const char* kMappings = R"(<plist version="1.0"><dict>
  <key>Leaderboards</key><dict><key>11</key><string>brainloaf.wins</string></dict>
  <key>Achievements</key><dict><key>501</key><string>brainloaf.first_win</string></dict>
</dict></plist>)";
// Used to inject server failures, to count requests and to pick out the posted batches, so it must
// match the path the SDK posts scores to.
constexpr const char* kMirrorScorePath = "client_applications/@me/high_scores.xml";

// Prepares the mappings, the server's definitions and a signed-in Game Center player, but does not
// start the SDK. Each test starts it itself, because the tests differ in login, consent and Game
// Center's availability.
class GameCenterMirrorTest : public SdkSessionFixture {
protected:
    // The base goes first, since the server used below comes from it. The mappings file is written
    // before a test starts the SDK.
    void SetUp() override {
        SdkSessionFixture::SetUp();
        writeBundleFile("GWGameCenter.plist", kMappings);
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        for (int64_t id : {11, 12}) {
            server::LeaderboardRecord board;
            board.id = id;
            board.name = "Board " + std::to_string(id);
            server->state().scores.defineLeaderboard(board);
        }
        server->state().achievements.define({501, "First Win", "Win once", 10, 1});
        server->state().achievements.define({502, "Mayor", "Win as the mayor", 20, 2});
        GameCenter::shared().setAvailable(true);
        GameCenter::shared().signIn({"G:1", "Marge"});
        outcome = make<Outcome>();
    }
    // Gives the bare values in the order of the reports. The board is dropped, so a test that
    // cares about boards has to choose its scores to tell them apart.
    std::vector<int64_t> reportedScores() const {
        std::vector<int64_t> values;
        for (const GameCenterScore& s : GameCenter::shared().reportedScores()) values.push_back(s.value);
        return values;
    }
    // Waits until the caller heard something, then lets everything else arrive.
    void waitForOutcome() {
        // Returns at the first callback of either kind. The extra second and the idle run after it
        // give a surplus callback time to arrive, so that a count of exactly one means something.
        ASSERT_TRUE(loop().runUntil([&] { return outcome->successes + outcome->failures > 0; }));
        loop().advance(1.0);
        loop().runUntilIdle();
    }
    // Keeps the order of the pairs. The last three arguments of an entry are left empty, so a
    // batch carries just board and score.
    GWHighScoreBatch batchOf(std::vector<std::pair<std::string, long long>> scores) {
        GWHighScoreBatch batch;
        for (auto& [board, score] : scores)
            batch.push_back(GWPointer<GWHighScoreBatchEntry>(new GWHighScoreBatchEntry(board, score, {}, {}, {})));
        return batch;
    }

    // Whether the local row of `achievementId` still waits for the server.
    static bool unlockPending(const char* achievementId) {
        GWSqlQuery query(GWOfflineService::database(),
                         "SELECT server_sync_at FROM unlocked_achievements WHERE achievement_definition_id = :id");
        query.bind("id", achievementId);
        // True only if the query succeeds and server_sync_at has no text. The lookup goes by
        // achievement alone, not by player, which is enough while one player uses the table.
        return query.execute() && !query.getText("server_sync_at");
    }

    // Tests replace it with a new one between steps, so the counts start at zero and callbacks of
    // an earlier step are not added to them.
    Ref<Outcome> outcome;
};

// Runs the four combinations of the two sides. Whatever fails, the caller hears exactly one
// result, and what stays pending locally depends on the server's answer alone.
TEST_F(GameCenterMirrorTest, AScoreBatchSucceedsOnlyWhenBothSidesDid) {
    startLoggedIn(true);
    ASSERT_TRUE(GameweaveGameCenterBridge::isLoggedIntoGameCenter());
    struct Case {
        const char* name;
        bool gameCenterFails, serverFails;
        int successes, failures;
    } cases[] = {{"both succeed", false, false, 1, 0},
                 {"Game Center fails", true, false, 0, 1},
                 {"the server fails", false, true, 0, 1},
                 {"both fail", true, true, 0, 1}};
    // Rises before each batch, giving 101, 102, 103 and 104, so a report can be traced to its case
    // and each score beats the one before.
    long long score = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcome = make<Outcome>();
        // The setting stays in force until it is changed, so each case either sets the error or
        // clears the one left by the case before.
        GameCenter::shared().failRequestsWith(
            c.gameCenterFails ? std::optional<GameCenterError>(GameCenterError{GameCenterErrorCode::CommunicationsFailure, "down"})
                              : std::nullopt);
        // The rule is not limited to one request, hence the clearAll() after the outcome. Left in
        // place, it would fail the batches of later cases too.
        if (c.serverFails) server->failures().set(kMirrorScorePath, server::FailureRule::withStatus(500));
        ++score;
        GWHighScoreBatch batch = batchOf({{"11", score}, {"12", score}});
        ASSERT_TRUE(GWHighScoreService::batchSetHighScores(batch, {.silently = true}, outcome->onSuccess(), outcome->onFailure()));
        waitForOutcome();
        EXPECT_EQ(outcome->successes, c.successes);
        EXPECT_EQ(outcome->failures, c.failures);
        server->failures().clearAll();
        // The accepted scores are settled even when Game Center failed; refused ones stay pending.
        const auto pending =
            GWHighScoreServicePrivate::getPendingHighScores(GameweaveUserOptions::lastLoggedInUserId());
        // A refused batch leaves two rows, one for board 11 and one for board 12: the local table
        // keeps both boards whether they are mapped or not.
        EXPECT_EQ(pending.size(), c.serverFails ? 2u : 0u);
        // Writes the refused rows again with a server date, which settles them. Otherwise rows
        // left by the third case would be counted in the fourth.
        for (const auto& row : pending) GWHighScoreServicePrivate::localSetHighScore(
                row.score, row.leaderboardId, row.userId,
                {.displayText = row.displayText, .customData = row.customData, .serverDate = 1});
    }
    GameCenter::shared().failRequestsWith(std::nullopt);
    // Cases one and three are those in which Game Center answered, hence 101 and 103. Each value
    // appears once although the batch had two entries.
    EXPECT_EQ(reportedScores(), (std::vector<int64_t>{101, 103})) << "only board 11 is mapped; failed reports are not kept";

    // The date of the Game Center report goes with the mapped board's entry only.
    std::vector<server::HandledRequest> posts;
    // Keeps the POST requests to the path. The first of them is the batch of the case in which
    // both sides succeeded.
    for (const auto& r : server->requests())
        if (r.path == kMirrorScorePath && r.method == "POST") posts.push_back(r);
    ASSERT_FALSE(posts.empty());
    size_t stamps = 0;
    // Each comparison adds 0 or 1. The batch carried boards 11 and 12, so a stamp on both entries
    // would give 2.
    for (const auto& [name, value] : posts.front().params.pairs()) stamps += name == "high_scores[][gamecenter_timestamp]";
    EXPECT_EQ(stamps, 1u);

    // The mirror agrees with the local table: once a report gets through, Game Center holds the best
    // local score of board 11.
    outcome = make<Outcome>();
    // Before this batch the two sides differ: the local best is 104 from the last case, while the
    // last report Game Center took was 103. A new best of 110 that reaches both brings them
    // together.
    GWHighScoreBatch last = batchOf({{"11", 110}});
    ASSERT_TRUE(GWHighScoreService::batchSetHighScores(last, {.silently = true}, outcome->onSuccess(), outcome->onFailure()));
    waitForOutcome();
    EXPECT_EQ(outcome->successes, 1);
    auto best = GWHighScoreServicePrivate::getHighScoreForUser(GameweaveUserOptions::lastLoggedInUserId(), "11", true);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->score, reportedScores().back());
}

// When no board of the batch is mapped, there is no Game Center side to wait for, and the server's
// answer alone decides the result.
TEST_F(GameCenterMirrorTest, ABatchOfUnmappedBoardsIsTheServersAlone) {
    startLoggedIn(true);
    Ref<GWGameCenterHighScore> mirrored = GWGameCenterHighScore::initWithSeries(batchOf({{"12", 7}}));
    mirrored->setSilently(true);
    ASSERT_TRUE(mirrored->submitOnSuccess(outcome->onSuccess(), outcome->onFailure(), GWDelegate()));
    // Read straight after the submission, before the loop runs: the Game Center side was left
    // alone and is not merely unfinished.
    EXPECT_EQ(mirrored->gameCenterStatus(), GWMirrorStatusNotStarted);
    waitForOutcome();
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_TRUE(reportedScores().empty());

    outcome = make<Outcome>();
    // Here false means that nothing was sent, not that the batch failed. The success is counted
    // without the loop running in between, so the callback came during the call.
    EXPECT_FALSE(GWGameCenterHighScore::initWithSeries({})->submitOnSuccess(outcome->onSuccess(), outcome->onFailure(), GWDelegate()));
    EXPECT_EQ(outcome->successes, 1) << "an empty batch succeeds at once";
}

// Scores and achievements of a player who declined the SDK go to Game Center, and the server must
// receive neither. The steps share one session, so later counts include earlier reports.
TEST_F(GameCenterMirrorTest, APlayerWhoDeclinedTheSdkReportsToGameCenterAlone) {
    startSdk(true, false);
    // There is no login to wait for in this session, so the test waits for Game Center itself; the
    // score below needs it.
    ASSERT_TRUE(loop().runUntil([] { return GameweaveGameCenterBridge::isLoggedIntoGameCenter(); }));
    GWHighScoreService::setHighScore(55, "11", outcome->onSuccess(), outcome->onFailure());
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(reportedScores(), std::vector<int64_t>{55});
    // The caller hears twice: Game Center's report, and the local write, which fails here because
    // without a login the board's definition never reached the local table.
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(requestsTo(kMirrorScorePath), 0u);

    outcome = make<Outcome>();
    // Board 13 is not defined on the server either, but what counts here is that neither board has
    // a Game Center identifier. The failure is given for the batch, not for each entry.
    make<GWSubmitHighScoreToGameCenterOnly>()->submitToGameCenterOnlyWithScores(batchOf({{"12", 1}, {"13", 2}}),
                                                                             outcome->onSuccess(), outcome->onFailure());
    loop().runUntilIdle();
    EXPECT_EQ(outcome->failures, 1) << "two unmapped boards, one failure";
    EXPECT_EQ(outcome->successes, 0);
    make<GWSubmitHighScoreToGameCenterOnly>()->submitToGameCenterOnlyWithScores({}, outcome->onSuccess(), outcome->onFailure());
    loop().runUntilIdle();
    // The outcome is still the one that heard the failure above, so a total of 1 means the empty
    // batch added nothing.
    EXPECT_EQ(outcome->successes + outcome->failures, 1) << "an empty batch calls nothing";

    outcome = make<Outcome>();
    GWAchievementService::updateAchievement("501", 100.0, false, outcome->onSuccess(), outcome->onFailure());
    // Queued updates are held back: the report counted before the submission is the one made
    // directly for 501.
    GWAchievementService::queueUpdateAchievement("502", 50.0, false);
    GWAchievementService::queueUpdateAchievement("501", 75.0, false);
    loop().runUntilIdle();
    EXPECT_EQ(outcome->successes, 1);
    ASSERT_EQ(GameCenter::shared().reportedAchievements().size(), 1u);
    // Returns false and fails because of 502, yet the queued 501 still goes out, which raises the
    // reports from 1 to 2. One unmapped achievement does not hold back the others.
    EXPECT_FALSE(GWAchievementService::submitQueuedUpadteAchievements(outcome->onSuccess(), outcome->onFailure()));
    loop().runUntilIdle();
    EXPECT_EQ(outcome->failures, 1) << "502 has no Game Center identifier";
    EXPECT_EQ(GameCenter::shared().reportedAchievements().size(), 2u);
    EXPECT_EQ(requestsTo(GWAchievementService::kPath), 0u);
}

// The single result needs both sides, as with scores, but the local row differs: it stays pending
// when Game Center fails, even though the server has the progress.
TEST_F(GameCenterMirrorTest, AnAchievementReportWaitsForBothSidesAndFailsWhenEitherFails) {
    startLoggedIn(true);
    // Login may itself report achievements, so the final count is taken relative to this number.
    const size_t reportedAtLogin = GameCenter::shared().reportedAchievements().size();
    struct Case {
        const char* name;
        const char* id;
        bool gameCenterFails, serverFails;
        int successes, failures;
        bool pending;       // on the server
        bool localPending;  // in the local table: sent again at the next login
    } cases[] = {{"both succeed", "501", false, false, 1, 0, false, false},
                 {"Game Center fails, the server keeps it", "501", true, false, 0, 1, false, true},
                 {"the server fails", "502", false, true, 0, 1, true, true}};
    // Grows before each case to 20, 30 and 40. As the value is new each time, finding it on the
    // server shows that this very update arrived and not an earlier one.
    double percent = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcome = make<Outcome>();
        GameCenter::shared().failRequestsWith(
            c.gameCenterFails ? std::optional<GameCenterError>(GameCenterError{GameCenterErrorCode::CommunicationsFailure, "down"})
                              : std::nullopt);
        if (c.serverFails) server->failures().set(GWAchievementService::kPath, server::FailureRule::withStatus(500));
        percent += 10;
        EXPECT_TRUE(GWAchievementService::updateAchievement(c.id, percent, false, outcome->onSuccess(), outcome->onFailure()));
        waitForOutcome();
        EXPECT_EQ(outcome->successes, c.successes);
        EXPECT_EQ(outcome->failures, c.failures);
        server->failures().clearAll();
        const int64_t me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
        // Compares two truths: the server holds exactly this percent when nothing is pending
        // there, and something else when the update was refused.
        EXPECT_EQ(server->state().achievements.percent(me, std::stoll(c.id)) == percent, !c.pending);
        // In the second case the two checks part: the server already holds 30 percent for 501, but
        // the local row still waits.
        EXPECT_EQ(unlockPending(c.id), c.localPending);
    }
    GameCenter::shared().failRequestsWith(std::nullopt);
    // The second case's report for 501 was refused and is not kept, so the first case alone adds
    // to the count.
    EXPECT_EQ(GameCenter::shared().reportedAchievements().size(), reportedAtLogin + 1) << "501 once; 502 is not mirrored";
}

// Unlocks deferred while the player had declined the SDK wait in memory; once he has approved it, the
// submission stores each of them and reports them to the server and Game Center.
TEST_F(GameCenterMirrorTest, UnlocksDeferredBeforeApprovalReachTheServerOnceApproved) {
    startLoggedIn(true);
    const size_t reportedBefore = GameCenter::shared().reportedAchievements().size();
    // The refusal comes after a login, so the player's id is still known when he approves and the
    // queue is submitted.
    GameweaveUserOptions::setUserDeniedWeave();
    GWAchievementService::queueUpdateAchievement("501", 100.0, false);
    GWAchievementService::queueUpdateAchievement("502", 50.0, false);
    GameweaveUserOptions::setUserApprovedWeave();
    // Returns true here, unlike the submission of the player who had declined. Both unlocks travel
    // under one result, so one success is expected for the two of them.
    EXPECT_TRUE(GWAchievementService::submitQueuedUpadteAchievements(outcome->onSuccess(), outcome->onFailure()));
    waitForOutcome();
    EXPECT_EQ(outcome->successes, 1);
    const int64_t me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
    EXPECT_EQ(server->state().achievements.percent(me, 501), 100.0);
    EXPECT_EQ(server->state().achievements.percent(me, 502), 50.0);
    EXPECT_EQ(GameCenter::shared().reportedAchievements().size(), reportedBefore + 1) << "502 is not mirrored";
    EXPECT_FALSE(unlockPending("501"));
    EXPECT_FALSE(unlockPending("502"));
}

TEST_F(GameCenterMirrorTest, TheFirstLoginWithGameCenterReportsEveryLocalAchievementOnce) {
    // Progress made while Game Center was not there (unavailable: the sync waits), then the first
    // login signed in to it reports every local achievement at its stored percent, once.
    GameCenter::shared().setAvailable(false);
    startLoggedIn(true);
    ASSERT_FALSE(GameweaveGameCenterBridge::isLoggedIntoGameCenter());
    // Succeeds on the server's answer alone, since Game Center is unavailable. The 60 percent
    // stored here is what the later catch-up must report.
    GWAchievementService::updateAchievement("501", 60.0, false, outcome->onSuccess(), outcome->onFailure());
    waitForOutcome();
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_TRUE(GameCenter::shared().reportedAchievements().empty());
    EXPECT_FALSE(GameweaveUserOptions::isSynchedWithGameCenterAchievements()) << "the catch-up waits for Game Center";
    // Taken after the first update has been posted, so the difference at the end is the catch-up's
    // own request.
    const size_t postsBefore = requestsTo(GWAchievementService::kPath);
    // The session has to end before Game Center appears, because the catch-up is tied to a login.
    // The stored progress outlives the shutdown.
    Gameweave::shutdown();
    loop().runUntilIdle();

    GameCenter::shared().setAvailable(true);
    GameCenter::shared().signIn({"G:1", "Marge"});
    startLoggedIn(true);
    ASSERT_TRUE(loop().runUntil([] { return !GameCenter::shared().reportedAchievements().empty(); }));
    // The wait above ends at the first report; the extra second lets a repeated one arrive before
    // the size is checked.
    loop().advance(1.0);
    loop().runUntilIdle();
    const auto& reported = GameCenter::shared().reportedAchievements();
    ASSERT_EQ(reported.size(), 1u) << "502 has no Game Center identifier";
    EXPECT_EQ(reported[0].identifier, "brainloaf.first_win");
    EXPECT_DOUBLE_EQ(reported[0].percentComplete, 60.0);
    EXPECT_TRUE(GameweaveUserOptions::isSynchedWithGameCenterAchievements());
    EXPECT_EQ(requestsTo(GWAchievementService::kPath), postsBefore + 1) << "the server hears the same batch";

    Gameweave::shutdown();
    loop().runUntilIdle();
    startLoggedIn(true);
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(GameCenter::shared().reportedAchievements().size(), 1u) << "only the first login catches up";
}

}  // namespace
}  // namespace gw::testing
