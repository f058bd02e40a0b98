// Achievements through the facade against the loopback server: definitions from the login reply,
// unlocks stored first (clamped, never lowered, gamerscore counted once, on the device and on the
// server alike), sent at once or deferred to
// the next login, failed posts left pending and sent once.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/foundation/Log.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveSettings.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/GWUser.h"
#include "tests/sdk/gameweave/FacadeSupport.h"
#include "tests/sdk/services/Outcome.h"

namespace gw::testing {
namespace {

class AchievementTest : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        GameweaveUserOptions::setUserApprovedWeave();
        server->state().achievements.define({550472, "Hard Cop", "Win as the cops", 20, 1});
        server->state().achievements.define({550482, "Survivor", "Keep ten zombies", 10, 2});
        outcome = make<Outcome>();
    }
    void login() {
        start();
        waitForLogins(++logins);
        loop().runUntilIdle();
    }
    void restart() {
        Gameweave::shutdown();
        loop().runUntilIdle();
        login();
    }
    size_t posts() const {
        size_t n = 0;
        for (auto& r : server->requests()) n += r.path == GWAchievementService::kPath;
        return n;
    }
    int64_t me() const { return std::stoll(GameweaveUserOptions::lastLoggedInUserId()); }
    size_t requestsTo(const std::string& path) const {
        size_t n = 0;
        for (auto& r : server->requests()) n += r.path == path;
        return n;
    }

    Ref<Outcome> outcome;
    size_t logins = 0;
};

// A new device's offline store goes through the oldest layout's upgrade (a new database enters the
// achievements table at version 1): keeping aside an old table that never was fails, and nothing else
// does; both tables end at version 3.
TEST_F(AchievementTest, ANewStoreEndsAtTheLatestLayoutFailingOnlyTheOldTablesCopy) {
    std::vector<std::string> failures;
    setLogSink([&](std::string_view line) {
        if (line.find("GWSqlQuery") != std::string_view::npos) failures.emplace_back(line);
    });
    login();
    setLogSink(nullptr);
    for (const std::string& line : failures)
        EXPECT_NE(line.find("unlocked_achievements_save"), std::string::npos) << line;
    EXPECT_TRUE(GWOfflineService::hasTable("unlocked_achievements"));
    EXPECT_TRUE(GWOfflineService::hasTable("achievement_definitions"));
    EXPECT_EQ(GWOfflineService::getTableVersion("unlocked_achievements"), 3);
    EXPECT_EQ(GWOfflineService::getTableVersion("achievement_definitions"), 3);
    EXPECT_TRUE(GWOfflineService::hasTable("high_scores"));
}

TEST_F(AchievementTest, DeferredUnlocksAreStoredClampedAndReachTheServerOnceAfterTheNextLogin) {
    login();
    Ref<GWAchievement> definition = GWAchievementService::getAchievement("550472");
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->title(), "Hard Cop");
    EXPECT_EQ(definition->gamerscore(), 20u);
    EXPECT_TRUE(GWAchievementService::hasAchievements());
    const uint32_t before = GameweaveUserOptions::localUser()->gamerScore();

    GWAchievementService::queueUpdateAchievement("550472", 150.0, false);
    GWAchievementService::queueUpdateAchievement("550472", 100.0, false);
    GWAchievementService::queueUpdateAchievement("550482", -5.0, false);
    EXPECT_EQ(GWAchievementService::getPercentComplete("550472", GameweaveUserOptions::lastLoggedInUserId()), 100.0);
    EXPECT_EQ(GWAchievementService::getPercentComplete("550482", GameweaveUserOptions::lastLoggedInUserId()), 0.0);
    EXPECT_EQ(GameweaveUserOptions::localUser()->gamerScore(), before + 20);
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(posts(), 0u);

    GWAchievementService::updateAchievement("550472", 50.0, false, outcome->onSuccess(), outcome->onFailure());
    EXPECT_EQ(outcome->failures, 1);  // does not lower what is stored

    restart();
    // The login's reply came before the deferred unlock reached the server: the player's score is the
    // server's, which counts it once it arrives.
    EXPECT_EQ(GameweaveUserOptions::localUser()->gamerScore(), before);
    // The server stores a post before it logs it, and the device forgets the unlock only when the reply
    // reaches it: wait for all three.
    ASSERT_TRUE(loop().runUntil([&] {
        return server->state().achievements.percent(me(), 550472) == 100.0 && posts() >= 1 &&
               GWAchievementService::pendingGamerscore(GameweaveUserOptions::lastLoggedInUserId()) == 0;
    }));
    loop().runUntilIdle();
    EXPECT_EQ(posts(), 1u);
    EXPECT_EQ(server->state().achievements.reportsOf(me(), 550472), 1);

    restart();
    loop().advance(1.0);
    loop().runUntilIdle();
    EXPECT_EQ(posts(), 1u);  // nothing was left pending
    // The server counted the unlock's gamerscore once, as the device did: the score the login brings
    // back is the one the device showed, everywhere.
    EXPECT_EQ(server->state().users.find(me())->gamerScore, int64_t(before) + 20);
    EXPECT_EQ(GameweaveUserOptions::localUser()->gamerScore(), before + 20);
}

TEST_F(AchievementTest, OnlineUpdatesPostAtOnceAndFailedPostsStayPending) {
    login();
    server->failures().set(GWAchievementService::kPath, server::FailureRule::withStatus(500));
    GWAchievementService::updateAchievement("550482", 40.0, true, outcome->onSuccess(), outcome->onFailure());
    ASSERT_TRUE(loop().runUntil([&] { return outcome->failures == 1; }));
    EXPECT_EQ(game.banners.back(), "Achievement Unlocked!");
    EXPECT_EQ(server->state().achievements.percent(me(), 550482), 0.0);

    server->failures().clearAll();
    GWAchievementService::updateAchievement("550472", 100.0, false, outcome->onSuccess(), outcome->onFailure());
    ASSERT_TRUE(loop().runUntil([&] { return outcome->successes == 1; }));
    EXPECT_EQ(server->state().achievements.percent(me(), 550472), 100.0);

    restart();  // the failed 40 % goes out with the next login; the accepted unlock does not
    ASSERT_TRUE(loop().runUntil([&] { return server->state().achievements.percent(me(), 550482) == 40.0; }));
    // The server stores before it logs the request: wait for the log too.
    ASSERT_TRUE(loop().runUntil([&] { return posts() >= 3; }));
    loop().runUntilIdle();
    EXPECT_EQ(server->state().achievements.reportsOf(me(), 550472), 1);
    std::vector<std::string> sentIds;
    for (auto& r : server->requests()) {
        if (r.path != GWAchievementService::kPath) continue;
        sentIds.clear();
        for (const auto& [name, value] : r.params.pairs()) {
            if (name.find("achievement_definition_id") != std::string::npos) sentIds.push_back(value);
        }
    }
    EXPECT_EQ(sentIds, std::vector<std::string>{"550482"});
}

// Offline an update is stored and its report still started: the post fails, the caller hears it, and
// the row goes out with the next login.
TEST_F(AchievementTest, AnUpdateMadeOfflineFailsToItsCallerAndWaitsForTheNextLogin) {
    login();
    Gameweave::shutdown();
    loop().runUntilIdle();
    // The login fails, and so would every request: the SDK runs offline.
    NetworkReachability::setSystemFlags(0u);
    server->failures().set("bootstrap.xml", server::FailureRule::withStatus(500));
    server->failures().set(GWAchievementService::kPath, server::FailureRule::withStatus(500));
    start();
    waitForLogins(++logins);
    loop().runUntilIdle();
    ASSERT_FALSE(Gameweave::isOnline());
    GWAchievementService::updateAchievement("550482", 40.0, false, outcome->onSuccess(), outcome->onFailure());
    ASSERT_TRUE(loop().runUntil([&] { return outcome->failures == 1; }));
    EXPECT_EQ(outcome->successes, 0);
    EXPECT_EQ(GWAchievementService::getPercentComplete("550482", GameweaveUserOptions::lastLoggedInUserId()), 40.0);

    Gameweave::shutdown();
    loop().runUntilIdle();
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
    server->failures().clearAll();
    login();
    ASSERT_TRUE(loop().runUntil([&] { return server->state().achievements.percent(me(), 550482) == 40.0; }));
}

// Unlocks a login reply brings are stored as settled with the date the reply gives them, or with none:
// the local list shows the dated one first and the other without a date.
TEST_F(AchievementTest, UnlocksALoginBringsKeepTheirOwnDateOrNone) {
    login();
    const std::string user = GameweaveUserOptions::lastLoggedInUserId();
    Ref<GWAchievement> dated = GWAchievementService::getAchievement("550482");
    Ref<GWAchievement> undated = GWAchievementService::getAchievement("550472");
    ASSERT_TRUE(dated && undated);
    dated->setPercentComplete(100.0);
    dated->setUnlockDateFromString("2009-03-01 12:30:05");
    undated->setPercentComplete(100.0);
    undated->setUnlockDateFromString("");
    GWAchievementService::synchAchievementsList({Ref<Object>(undated), Ref<Object>(dated)}, user);

    std::vector<Ref<GWAchievement>> local = GWAchievementService::getAchievementsLocal();
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(local[0]->resourceId(), "550482");
    EXPECT_EQ(local[0]->unlockDate(), 1235910605);
    EXPECT_EQ(local[1]->resourceId(), "550472");
    EXPECT_EQ(local[1]->unlockDate(), std::nullopt);
    EXPECT_EQ(GWAchievementService::getPercentComplete("550472", user), 100.0);
    EXPECT_EQ(GWAchievementService::pendingGamerscore(user), 0u);
}

TEST_F(AchievementTest, ABatchOfUnlocksShowsItsBannerAndOffersOnePostWhenTheGameAsks) {
    struct Case {
        const char* name;
        bool prompt;
        size_t posts;  // social posts offered (each starts with the player's credentials)
    } cases[] = {{"prompt off", false, 0}, {"prompt on", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameweaveSettingsDictionary settings;
        settings.values.set(GameweaveSettingPromptToPostAchievementUnlock, Value(c.prompt));
        start(settings);
        waitForLogins(++logins);
        loop().runUntilIdle();
        const size_t credentialQueries = requestsTo("users_credentials");
        game.banners.clear();
        // Deferred, then sent together: one post whose reply holds both at 100 %.
        const double percent = c.prompt ? 100.0 : 99.0;
        GWAchievementService::queueUpdateAchievement("550472", percent, false);
        GWAchievementService::queueUpdateAchievement("550482", percent, false);
        outcome = make<Outcome>();
        ASSERT_TRUE(GWAchievementService::submitQueuedUpadteAchievements(outcome->onSuccess(), outcome->onFailure()));
        ASSERT_TRUE(loop().runUntil([&] { return outcome->successes == 1; }));
        ASSERT_TRUE(loop().runUntil([] { return GameweaveSession::provider()->pendingRequests().empty(); }));
        loop().runUntilIdle();
        EXPECT_EQ(std::count(game.banners.begin(), game.banners.end(), "Submitted Achievements To Server"), 1);
        EXPECT_EQ(requestsTo("users_credentials") - credentialQueries, c.posts);
        Gameweave::shutdown();
        loop().runUntilIdle();
    }
}

}  // namespace
}  // namespace gw::testing
