// Scores reach the server's table exactly once whatever happens to the process or the reply. A child
// process writes scores (locally while the SDK is not sending, or posting them online) and is killed
// with SIGKILL at random moments, or at the moment the server has stored its post and the reply is on
// its way; replies are cut or lost after the server stored the score. After each of these the next
// login must leave every score the child finished exactly once on the server (the one under way at
// most once), with its attachment intact, and send nothing again at the login after that. Each score
// goes to a board of its own that keeps every score, so that a score sent twice is stored twice.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWOfflineDatabase.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWHighScoreServicePrivate.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/storage/GWCloudStorageService.h"
#include "tests/datasafety/KillDuringWrite.h"
#include "tests/sdk/services/OfflineDatabaseServicesHost.h"
#include "tests/sdk/gameweave/FacadeSupport.h"
#include "tests/support/LoadedMachine.h"

namespace gw::testing {
namespace {

constexpr const char* kScorePath = "client_applications/@me/high_scores.xml";
constexpr const char* kStoragePath = "storage";
constexpr int kKills = 8;
constexpr int kBoards = 60;  // more than the writes of all kills together
constexpr int kFirstBoard = 100;

std::string attachmentOf(int value) { return "replay of game " + std::to_string(value) + std::string(300, '.'); }

class PendingScoresCrashTest : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        GameweaveUserOptions::setUserApprovedWeave();
        for (int i = 0; i < kBoards; ++i) {
            server::LeaderboardRecord every;
            every.id = kFirstBoard + i;
            every.name = "Every game " + std::to_string(i);
            every.allowPostingLowerScores = true;
            server->state().scores.defineLeaderboard(every);
        }
    }
    // Logs in and waits until the login and the requests that follow it have been answered.
    void login() {
        start();
        waitForLogins(++logins);
        ASSERT_TRUE(loop().runUntil([] { return GameweaveSession::provider()->pendingRequests().empty(); }));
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

    bool settled(const std::string& userId) {
        return GWHighScoreServicePrivate::getPendingHighScores(userId).empty() &&
               GWHighScoreServicePrivate::getPendingUploads(userId).empty();
    }
    // Logs in and waits until every pending score and attachment has gone out. The keychain is read
    // again first: a child that logged in may have stored the player's new token there.
    void loginAndSettle(const std::string& userId) {
        SecureStore::standard().reload();
        login();
        ASSERT_TRUE(loop().runUntil([&] { return settled(userId); }));
        loop().runUntilIdle();
    }
    // Each of `values` is on the server once with its attachment, and no other score of the player.
    void expectStoredOnce(int64_t me, const std::map<int64_t, int>& values) {
        EXPECT_EQ(serverCounts(me), values);
        std::map<int64_t, std::string> attachments = storedAttachments(me);
        for (const auto& [value, count] : values) EXPECT_EQ(attachments[value], attachmentOf(static_cast<int>(value))) << value;
    }
    // The login after: nothing is posted again.
    void expectNothingSentAgain() {
        const size_t sent = posts();
        login();
        loop().advance(1.0);
        loop().runUntilIdle();
        EXPECT_EQ(posts(), sent) << "nothing is sent twice";
        logout();
    }

    size_t logins = 0;
};


// Posts the score `value`, with its attachment, as the game does, to its own board (silently: no
// banner); the caller runs the loop.
void postScore(int value) {
    const std::string attachment = attachmentOf(value);
    GWHighScoreService::setHighScore(value, std::to_string(kFirstBoard + value), GWDelegate(), GWDelegate(),
                                     {.blob = GWData(attachment.begin(), attachment.end()), .silently = true});
}

// In the child: the local write the score service makes, on the SDK's own database file.
bool writeScoreLocally(int value, const std::string& userId) {
    static bool ready = [] {
        static test::OfflineDatabaseServicesHost host;
        if (host.database.open() == GWOfflineDatabase::OpenResult::Failed) return false;
        GWServicesHost::install(&host);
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
    const std::string userId = GameweaveUserOptions::lastLoggedInUserId();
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

// The server stores the post and the reply never arrives whole: cut short, or the connection closed.
TEST_F(PendingScoresCrashTest, AScoreWhoseReplyIsLostIsStoredOnce) {
    login();
    const std::string userId = GameweaveUserOptions::lastLoggedInUserId();
    const int64_t me = std::stoll(userId);
    std::map<int64_t, int> expected;
    int value = 1;
    for (auto kind : {server::FailureRule::Kind::Truncate, server::FailureRule::Kind::Drop}) {
        SCOPED_TRACE(static_cast<int>(kind));
        server->failures().set(kScorePath, server::FailureRule::of(kind).once());
        const size_t before = posts();
        postScore(value);
        loop().advance(GWHighScoreService::kDispatchDelay);
        ASSERT_TRUE(loop().runUntil([&] { return posts() > before && GameweaveSession::provider()->pendingRequests().empty(); }));
        loop().runUntilIdle();
        EXPECT_EQ(serverCounts(me)[value], 1) << "stored before the reply was lost";
        EXPECT_EQ(GWHighScoreServicePrivate::getPendingHighScores(userId).size(), 1u) << "the player's row still waits";
        expected[value++] = 1;
        logout();
        loginAndSettle(userId);
        expectStoredOnce(me, expected);
    }
    logout();
    expectNothingSentAgain();
}

// In the child: logs in once (the SDK on a loop of the child's own), then posts `value` and waits
// until it and its attachment have gone out.
bool postOnline(int value, const std::function<void()>& startSdk, const std::function<size_t()>& logins) {
    static bool ready = [&] {
        RunLoop& loop = RunLoop::resetMain(RunLoop::ClockKind::Virtual);
        const size_t before = logins();
        startSdk();
        return loop.runUntil([&] { return logins() > before; }) &&
               loop.runUntil([] { return GameweaveSession::provider()->pendingRequests().empty(); });
    }();
    if (!ready) return false;
    const std::string userId = GameweaveUserOptions::lastLoggedInUserId();
    postScore(value);
    RunLoop::main().advance(GWHighScoreService::kDispatchDelay);
    return RunLoop::main().runUntil([&] {
        return GWHighScoreServicePrivate::getPendingHighScores(userId).empty() &&
               GWHighScoreServicePrivate::getPendingUploads(userId).empty();
    });
}

// Killed at random moments of logging in and posting online.
TEST_F(PendingScoresCrashTest, ScoresPostedOnlineWhenKilledReachTheServerExactlyOnce) {
    login();
    const std::string userId = GameweaveUserOptions::lastLoggedInUserId();
    const int64_t me = std::stoll(userId);
    logout();

    std::mt19937 random(20261213);
    std::map<int64_t, int> expected;
    int next = 1;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int finished = test::killWriterAtRandom(random, next, [&](int v) {
            return postOnline(v, [&] { start(); }, [&] { return game.logins(); });
        });
        ASSERT_GE(finished, 0) << "a post failed in the child";
        ASSERT_LT(next + finished, kBoards);
        for (int v = next; v < next + finished; ++v) expected[v] = 1;
        const int interrupted = next + finished;
        next = interrupted + 1;

        loginAndSettle(userId);
        std::map<int64_t, int> counts = serverCounts(me);
        EXPECT_LE(counts[interrupted], 1) << "the post under way when killed arrives at most once";
        if (counts[interrupted] == 1) expected[interrupted] = 1;
        expectStoredOnce(me, expected);
        logout();
    }
    expectNothingSentAgain();
}

// Killed at one exact moment: the server has stored the post (or received the attachment) and its
// reply waits to be sent.
TEST_F(PendingScoresCrashTest, ScoresPostedWhenKilledAfterTheServerStoredThemReachItExactlyOnce) {
    login();
    const std::string userId = GameweaveUserOptions::lastLoggedInUserId();
    const int64_t me = std::stoll(userId);
    logout();

    struct Case {
        const char* path;
        server::FailureRule rule;
    };
    const Case cases[] = {
        {kScorePath, server::FailureRule::of(server::FailureRule::Kind::Trickle, 16).once()},
        {kStoragePath, server::FailureRule::of(server::FailureRule::Kind::Hold).once()},
    };
    std::map<int64_t, int> expected;
    int value = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server->failures().set(c.path, c.rule);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            postOnline(value, [&] { start(); }, [&] { return game.logins(); });
            ::_exit(0);
        }
        // The child waits on the stalled reply; the parent waits for the server to hold it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(test::kRealTimeBound);
        while (server->failures().waiting() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(server->failures().waiting(), 1u) << "the post never reached the server";
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        server->failures().release();
        server->failures().clearAll();
        ASSERT_TRUE(WIFSIGNALED(status));

        loginAndSettle(userId);
        expected[value++] = 1;
        expectStoredOnce(me, expected);
        logout();
    }
    expectNothingSentAgain();
}

}  // namespace
}  // namespace gw::testing
