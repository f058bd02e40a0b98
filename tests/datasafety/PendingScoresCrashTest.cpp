// Scores written while the SDK is not sending, by a child process killed with SIGKILL at random
// moments of its local writes. After each kill the next login must send every score the child
// finished writing exactly once (the one it was writing at most once), lose none, and send nothing
// again at the login after that. Each score goes to a board of its own: the local table keeps one
// score pending per board (a later one supersedes it), so that every write is one to be sent.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "sdk/services/GWHighScoreServicePrivate.h"
#include "sdk/services/GWLeaderboardService.h"
#include "sdk/services/GWOfflineDatabase.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "tests/datasafety/KillDuringWrite.h"
#include "tests/sdk/core/FacadeSupport.h"

namespace gw::testing {
namespace {

constexpr const char* kScorePath = "client_applications/@me/high_scores.xml";
constexpr int kKills = 8;
constexpr int kBoards = 60;  // more than the writes of all kills together
constexpr int kFirstBoard = 100;

class PendingScoresCrashTest : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        Gameweave::setUserApprovedWeave();
        for (int i = 0; i < kBoards; ++i) {
            server::LeaderboardRecord every;
            every.id = kFirstBoard + i;
            every.name = "Every game " + std::to_string(i);
            every.allowPostingLowerScores = true;
            server->state().scores.defineLeaderboard(every);
        }
    }
    void login() {
        start();
        waitForLogins(++logins);
        loop().runUntilIdle();
    }
    void logout() {
        Gameweave::shutdown();
        loop().runUntilIdle();
    }
    size_t posts() const {
        size_t n = 0;
        for (const auto& r : server->requests()) n += r.path == kScorePath && r.method == "POST";
        return n;
    }
    // How often each score of the player is on the server's boards.
    std::map<int64_t, int> serverCounts(int64_t userId) {
        std::map<int64_t, int> counts;
        for (int i = 0; i < kBoards; ++i)
            for (const auto& s : server->state().scores.scores(kFirstBoard + i))
                if (s.userId == userId) ++counts[s.score];
        return counts;
    }

    size_t logins = 0;
};

// In the child: the local write the score service makes, on the SDK's own database file.
bool writeScoreLocally(int value, const std::string& userId) {
    static bool ready = [] {
        static GWOfflineDatabase database;
        if (database.open() == GWOfflineDatabase::OpenResult::Failed) return false;
        GWOfflineService::setDatabaseHost(&database);
        GWLeaderboardService::setupOfflineSupport(false);
        GWHighScoreServicePrivate::setupOfflineSupport(false);
        GWHighScoreServicePrivate::setEnvironment(&GWServicesOfflineClients::shared());
        return true;
    }();
    bool shouldSubmit = false;
    return ready && GWHighScoreServicePrivate::localSetHighScore(value, std::to_string(kFirstBoard + value), userId, std::nullopt, std::nullopt,
                                                                  std::nullopt, std::nullopt, false, &shouldSubmit, true) &&
           shouldSubmit;
}

TEST_F(PendingScoresCrashTest, ScoresWrittenBeforeAKillReachTheServerExactlyOnce) {
    login();
    const std::string userId = Gameweave::lastLoggedInUserId();
    const int64_t me = std::stoll(userId);
    logout();

    std::mt19937 random(20261212);
    std::map<int64_t, int> expected;  // score → 1: must arrive once
    int next = 1;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int finished = test::killWriterAtRandom(random, next, [&](int v) { return writeScoreLocally(v, userId); });
        ASSERT_GE(finished, 0) << "a local write failed in the child";
        ASSERT_LT(next + finished, kBoards);
        for (int v = next; v < next + finished; ++v) expected[v] = 1;
        const int interrupted = next + finished;
        next = interrupted + 1;

        login();
        ASSERT_TRUE(loop().runUntil([&] { return GWHighScoreServicePrivate::getPendingHighScores(userId).empty(); }));
        loop().runUntilIdle();
        std::map<int64_t, int> counts = serverCounts(me);
        EXPECT_LE(counts[interrupted], 1) << "the write under way when killed arrives at most once";
        counts.erase(interrupted);
        expected.erase(interrupted);
        EXPECT_EQ(counts, expected);
        if (serverCounts(me)[interrupted] == 1) expected[interrupted] = 1;
        logout();
    }
    const size_t sent = posts();
    login();
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(posts(), sent) << "nothing is sent twice";
    logout();
}

}  // namespace
}  // namespace gw::testing
