// Scores written while the SDK is not sending, by a child process killed with SIGKILL at random
// moments of its local writes, each with an attachment. After each kill the next login must send
// every score the child finished writing exactly once (the one it was writing at most once), lose
// none, upload each one's attachment once and intact, and send nothing again at the login after that.
// Each score goes to a board of its own, so that every write is one to be sent.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/GWOfflineDatabase.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/storage/GWCloudStorageService.h"
#include "tests/datasafety/KillDuringWrite.h"
#include "tests/sdk/gameweave/FacadeSupport.h"

namespace gw::testing {
namespace {

constexpr const char* kScorePath = "client_applications/@me/high_scores.xml";
constexpr const char* kStoragePath = "storage";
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
    size_t requestsTo(const char* path) const {
        size_t n = 0;
        for (const auto& r : server->requests()) n += r.path == path && r.method == "POST";
        return n;
    }
    size_t posts() const { return requestsTo(kScorePath); }
    // The attachments of the player's scores as the storage holds them, expanded, by score.
    std::map<int64_t, std::string> storedAttachments(int64_t userId) {
        std::map<int64_t, std::string> found;
        for (int i = 0; i < kBoards; ++i)
            for (const auto& s : server->state().scores.scores(kFirstBoard + i)) {
                if (s.userId != userId || !s.blobKey) continue;
                std::optional<std::string> object = server->state().cloud.getObject(*s.blobKey);
                if (!object) continue;
                auto bytes = GWCloudStorageService::uncompressBlob(GWCloudStorageService::Bytes(object->begin(), object->end()));
                if (bytes) found[s.score] = std::string(bytes->begin(), bytes->end());
            }
        return found;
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

std::string attachmentOf(int value) { return "replay of game " + std::to_string(value) + std::string(300, '.'); }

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
    return ready && GWHighScoreServicePrivate::localSetHighScore(value, std::to_string(kFirstBoard + value), userId,
                                                                  {.blob = attachmentOf(value)}, &shouldSubmit) &&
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
        ASSERT_TRUE(loop().runUntil([&] {
            return GWHighScoreServicePrivate::getPendingHighScores(userId).empty() &&
                   GWHighScoreServicePrivate::getPendingUploads(userId).empty();
        }));
        loop().runUntilIdle();
        std::map<int64_t, std::string> attachments = storedAttachments(me);
        for (const auto& [value, count] : expected) EXPECT_EQ(attachments[value], attachmentOf(static_cast<int>(value)));
        std::map<int64_t, int> counts = serverCounts(me);
        EXPECT_LE(counts[interrupted], 1) << "the write under way when killed arrives at most once";
        counts.erase(interrupted);
        expected.erase(interrupted);
        EXPECT_EQ(counts, expected);
        if (serverCounts(me)[interrupted] == 1) expected[interrupted] = 1;
        logout();
    }
    const size_t sent = posts();
    EXPECT_EQ(requestsTo(kStoragePath), storedAttachments(me).size()) << "each attachment is uploaded once";
    const size_t uploads = requestsTo(kStoragePath);
    login();
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(posts(), sent) << "nothing is sent twice";
    EXPECT_EQ(requestsTo(kStoragePath), uploads);
    logout();
}

}  // namespace
}  // namespace gw::testing
