// The Game Center bridge against the platform's Game Center stand-in, inside a running SDK.

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/gamecenter/GWHighScoreGameCenter.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenter.h"
#include "sdk/gameweave/gamecenter/GameweaveGameCenterBridge.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/scores/GWLeaderboard_Sync.h"
#include "tests/sdk/gameweave/SdkSessionFixture.h"

namespace gw::testing {
namespace {

// Runs the bridge inside a started SDK and checks what crosses it in both directions: scores and
// achievements going out, and friends, names, achievements and leaderboard pages coming in. Tests
// prepare the shared GameCenter object, start the SDK through the session fixture, call the
// bridge's static functions and run the loop until idle before reading results, since answers
// arrive on later turns. The mappings below tie SDK ids to Game Center names, and the lookups,
// loads and merges depend on them. The bridge's session follows the SDK's life: it appears once
// login is settled and goes at shutdown, so tests that try several cases restart the SDK for each
// one.
constexpr const char* kMappings = R"(<plist version="1.0"><dict>
  <key>Leaderboards</key><dict><key>101</key><string>brainloaf.wins</string><key>7</key><integer>7</integer></dict>
  <key>Achievements</key><dict><key>501</key><string>brainloaf.first_win</string><key>502</key><string>brainloaf.mayor</string></dict>
</dict></plist>)";

const GameCenterPlayer kPlayer{"G:100", "Marge"};

class GameCenterBridgeTest : public SdkSessionFixture {
protected:
    void SetUp() override {
        SdkSessionFixture::SetUp();
        // Written before any test starts the SDK, so a session finds it from its first lookup. The
        // damaged-file test overwrites or deletes it afterwards.
        writeBundleFile("GWGameCenter.plist", kMappings);
        NotificationCenter::defaultCenter().addObserver(GameweaveGameCenter::kFriendsLoadedNotification, nullptr,
                                                        [this](const Notification&) { ++friendsLoaded; });
        // Keeps the order of arrival as well as the scopes, because the loading test compares the
        // whole sequence.
        NotificationCenter::defaultCenter().addObserver(
            GameweaveGameCenter::kScoresLoadedNotification, nullptr,
            [this](const Notification& n) { scopesLoaded.push_back(n.userInfo["scope"].asInt()); });
    }

    // Submits a score and an achievement through the bridge and answers the errors their handlers heard.
    std::pair<GameCenterResult, GameCenterResult> mirrorScoreAndAchievement() {
        // Two layers of emptiness matter here: the outer optional says whether the handler ran at
        // all, while the GameCenterResult inside it is empty on success and holds an error
        // otherwise.
        std::optional<GameCenterResult> score, achievement;
        GameweaveGameCenterBridge::submitScoreToGameCenter(1234, "brainloaf.wins", [&](const GameCenterResult& r) { score = r; });
        GameweaveGameCenterBridge::submitAchievementToGameCenter("brainloaf.mayor", 50.0,
                                                                 [&](const GameCenterResult& r) { achievement = r; });
        EXPECT_FALSE(score.has_value()) << "handlers run later, on the run loop";
        // The handlers hold references to this function's locals, so they have to run before it
        // returns.
        loop().runUntilIdle();
        EXPECT_TRUE(score && achievement);
        // If a handler never ran, the check above has already failed the test; the empty result
        // only avoids dereferencing an empty optional. On its own it would read as success.
        return {score.value_or(GameCenterResult()), achievement.value_or(GameCenterResult())};
    }

    // Stores the definition of board `id` as the SDK keeps it after a login (this fixture's offline
    // store records its calls and keeps no table of its own).
    static void defineBoard(const std::string& id, bool descending) {
        GWLeaderboardService::setupOfflineSupport(false);
        auto board = make<GWLeaderboard_Sync>();
        board->setResourceId(id);
        board->setName("Wins");
        board->setActive(true);
        board->setVisible(true);
        // This flag decides the direction of a merge: with true, 300 comes before 250 and 150.
        board->setDescendingSortOrder(descending);
        // The definition is filed under the last logged-in user, so call this helper only after a
        // login.
        GWLeaderboardService::synchLeaderboardsList({board}, {}, GameweaveUserOptions::lastLoggedInUserId(), false);
    }

    // GoogleTest builds a new fixture object for each test, so the count and the list start empty
    // every time.
    int friendsLoaded = 0;
    std::vector<int64_t> scopesLoaded;
};

TEST_F(GameCenterBridgeTest, WithoutGameCenterOrWithoutAPlayerNothingIsMirrored) {
    struct Case {
        const char* name;
        bool available;
        GameCenterErrorCode refusal;
    } cases[] = {{"service not available", false, GameCenterErrorCode::NotSupported},
                 {"player not signed in", true, GameCenterErrorCode::NotAuthenticated}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds use the same shared object, so each one resets it before setting its own
        // availability.
        GameCenter::shared().reset();
        GameCenter::shared().setAvailable(c.available);
        startLoggedIn(true);
        // Having a session and being logged in are separate states: the session exists in both
        // rounds although no player is authenticated in either.
        ASSERT_NE(GameweaveGameCenterBridge::gameCenter(), nullptr) << "the session starts after the SDK's login";
        EXPECT_FALSE(GameweaveGameCenterBridge::isLoggedIntoGameCenter());
        EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterFriends(), std::nullopt);
        EXPECT_FALSE(GameweaveGameCenterBridge::gameCenter()->friendsValid()) << "friends are only asked of a player";
        auto [score, achievement] = mirrorScoreAndAchievement();
        ASSERT_TRUE(score && achievement);
        EXPECT_EQ(score->code, c.refusal);
        EXPECT_EQ(achievement->code, c.refusal);
        EXPECT_TRUE(GameCenter::shared().reportedScores().empty());
        EXPECT_TRUE(GameCenter::shared().reportedAchievements().empty());
        // Starts with a value so that the nullopt expected below can only have come from the
        // handler.
        std::optional<std::string> name = "unset";
        GameCenterResult nameError;
        GameweaveGameCenterBridge::loadGameCenterPlayerName("G:100", [&](const std::optional<std::string>& n, const GameCenterResult& e) {
            name = n;
            nameError = e;
        });
        loop().runUntilIdle();
        EXPECT_EQ(name, std::nullopt);
        ASSERT_TRUE(nameError);
        EXPECT_EQ(nameError->code, c.refusal);
        // Ends the round's SDK so that the next case goes through a full start and login of its
        // own.
        Gameweave::shutdown();
        EXPECT_EQ(GameweaveGameCenterBridge::gameCenter(), nullptr) << "shutdown releases the session";
    }
}

TEST_F(GameCenterBridgeTest, ASignedInPlayerIsLoggedInAfterTheSdkAndMirrorsScoresAndAchievements) {
    GameCenter& gc = GameCenter::shared();
    gc.setAvailable(true);
    gc.signIn(kPlayer);
    gc.addPlayer({"G:200", "Homer"});
    gc.setFriends({"G:200"});
    // One achievement has an entry in the mappings (501) and one has none. Both are already held
    // by Game Center, so neither may show up later among the reported ones.
    gc.setAchievement({"brainloaf.first_win", 100.0, false, Date::now()});
    gc.setAchievement({"brainloaf.unmapped", 30.0, false, Date::now()});

    // Unlike startLoggedIn, this returns while the login is still under way, which lets the next
    // line see that no session exists yet.
    startSdk(true);
    EXPECT_EQ(GameweaveGameCenterBridge::gameCenter(), nullptr) << "Game Center waits for the SDK's login";
    ASSERT_TRUE(loop().runUntil([] { return GameweaveLogin::isSuccessfullyBootstrapped(); }));
    // Bootstrapping only opens the way for Game Center. The further turns let its own login, and
    // then the friends and achievements, arrive.
    loop().runUntilIdle();

    ASSERT_NE(GameweaveGameCenterBridge::gameCenter(), nullptr);
    EXPECT_TRUE(GameweaveGameCenterBridge::isLoggedIntoGameCenter());
    EXPECT_EQ(friendsLoaded, 1);
    EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterFriends(), std::vector<std::string>{"G:200"});
    // Here the mapping is used backwards: brainloaf.first_win becomes 501, whereas a submission
    // passes the Game Center name directly.
    EXPECT_EQ(GameweaveGameCenterBridge::gameCenter()->achievements(), (std::map<std::string, double>{{"501", 100.0}}))
        << "Game Center's achievements are kept under the SDK's ids; unmapped ones are skipped";

    auto [score, achievement] = mirrorScoreAndAchievement();
    EXPECT_FALSE(score);
    EXPECT_FALSE(achievement);
    ASSERT_EQ(gc.reportedScores().size(), 1u);
    EXPECT_EQ(gc.reportedScores()[0].playerId, "G:100");
    EXPECT_EQ(gc.reportedScores()[0].category, "brainloaf.wins");
    EXPECT_EQ(gc.reportedScores()[0].value, 1234);
    ASSERT_EQ(gc.reportedAchievements().size(), 1u);
    EXPECT_EQ(gc.reportedAchievements()[0].identifier, "brainloaf.mayor");
    EXPECT_DOUBLE_EQ(gc.reportedAchievements()[0].percentComplete, 50.0);
    EXPECT_FALSE(gc.reportedAchievements()[0].hidden);

    std::optional<std::string> name;
    GameweaveGameCenterBridge::loadGameCenterPlayerName("G:200", [&](const std::optional<std::string>& n, const GameCenterResult&) { name = n; });
    loop().runUntilIdle();
    EXPECT_EQ(name, "Homer");
}

// The second argument stands for the player's refusal. No bootstrap request is sent, so there is
// no SDK login to wait for, and the session starts without one.
TEST_F(GameCenterBridgeTest, APlayerWhoDeclinedTheSdkGetsGameCenterOnly) {
    GameCenter::shared().setAvailable(true);
    GameCenter::shared().signIn(kPlayer);
    startSdk(true, false);
    loop().runUntilIdle();
    EXPECT_EQ(requestsTo("bootstrap.xml"), 0u);
    ASSERT_NE(GameweaveGameCenterBridge::gameCenter(), nullptr);
    EXPECT_TRUE(GameweaveGameCenterBridge::isLoggedIntoGameCenter());
    EXPECT_EQ(friendsLoaded, 1);
}

TEST_F(GameCenterBridgeTest, WithGameCenterOffThereIsNoSession) {
    GameCenter::shared().setAvailable(true);
    GameCenter::shared().signIn(kPlayer);
    startLoggedIn(false);
    EXPECT_EQ(GameweaveGameCenterBridge::gameCenter(), nullptr);
    EXPECT_FALSE(GameweaveGameCenterBridge::isLoggedIntoGameCenter());
    EXPECT_FALSE(GameCenter::shared().isLocalPlayerAuthenticated()) << "Game Center is never asked";
    // Without a session a load does nothing and the queries answer false or nullopt. That holds
    // for the category too, although the file maps 101.
    GameweaveGameCenterBridge::loadGameCenterScores("101");
    EXPECT_FALSE(GameweaveGameCenterBridge::isGameCenterScoreLoadedForLeaderboardId("101", 2));
    EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterLeaderboardCategory("101"), std::nullopt);
}

TEST_F(GameCenterBridgeTest, MappingsAnswerTextValuesOnly) {
    startLoggedIn(true);
    EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterLeaderboardCategory("101"), "brainloaf.wins");
    EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterAchievementId("502"), "brainloaf.mayor");
    // Key 7 is present but its value is an integer, so it counts as unmapped, just like the absent
    // 999. The last check looks up a leaderboard key as an achievement, showing that the two
    // dictionaries are searched separately.
    EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterLeaderboardCategory("7"), std::nullopt) << "not text";
    EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterLeaderboardCategory("999"), std::nullopt);
    EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterAchievementId("101"), std::nullopt);
}

TEST_F(GameCenterBridgeTest, ADamagedOrMissingMappingsFileMapsNothing) {
    // The damage differs in kind: XML cut off midway, a well-formed plist whose root is an array
    // instead of a dictionary, and bytes that are no plist.
    for (const char* bytes : {"<plist><dict><key>Leaderboards</key>", "<plist><array/></plist>", "\xff\xfe garbage", ""}) {
        SCOPED_TRACE(bytes);
        if (*bytes) {
            writeBundleFile("GWGameCenter.plist", bytes);
        } else {
            // SetUp has already written a good file, so the missing-file case has to delete it.
            std::filesystem::remove(bundle->path() / "GWGameCenter.plist");
        }
        startLoggedIn(true);
        // Bad mappings must not stop the session itself; they only leave it with nothing to look
        // up.
        ASSERT_NE(GameweaveGameCenterBridge::gameCenter(), nullptr);
        EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterLeaderboardCategory("101"), std::nullopt);
        GameweaveGameCenterBridge::loadGameCenterScores("101");
        // With no category for 101 there is nothing to request, so the all-time scope has no
        // leaderboard.
        EXPECT_EQ(GameweaveGameCenterBridge::gameCenter()->leaderboardForTimeScope(2), nullptr);
        Gameweave::shutdown();
    }
}

TEST_F(GameCenterBridgeTest, LeaderboardScoresLoadPerScopeAndAreLoadedOnlyForTheLastId) {
    GameCenter& gc = GameCenter::shared();
    gc.setAvailable(true);
    gc.signIn(kPlayer);
    Date now = Date::now();
    // Thirty scores, from 10 to 300, are more than one request returns, so the cut at 25 becomes
    // visible.
    for (int i = 1; i <= 30; ++i) {
        gc.addScore({"G:" + std::to_string(1000 + i), "brainloaf.wins", i * 10, "", now, 0});
    }
    // Three days is 3 * 86400 seconds: outside today but inside the week. Its 5000 tops every
    // scope that includes it, so the first entry shows whether the time filter worked.
    gc.addScore({"G:old", "brainloaf.wins", 5000, "", Date::fromSecondsSince1970(now.secondsSince1970 - 3 * 86400.0), 0});
    // The highest value of all sits in another category, so it would take first place if
    // categories were mixed.
    gc.addScore({"G:other", "brainloaf.other", 9000, "", now, 0});
    startLoggedIn(true);

    GameweaveGameCenterBridge::loadGameCenterScores("101");
    EXPECT_EQ(GameweaveGameCenter::kScoresPerRequest, 25);
    for (int scope : {0, 1, 2}) EXPECT_FALSE(GameweaveGameCenterBridge::isGameCenterScoreLoadedForLeaderboardId("101", scope)) << "still loading";
    loop().runUntilIdle();
    // One load call covers all three scopes, and the answers come widest first: all time (2), week
    // (1), today (0).
    EXPECT_EQ(scopesLoaded, (std::vector<int64_t>{2, 1, 0}));
    EXPECT_EQ(GameweaveGameCenterBridge::gameCenter()->currentCategory(), "brainloaf.wins");
    for (int scope : {0, 1, 2}) {
        // The id is put together at run time, so a match has to rest on its text and not on the
        // same string object.
        EXPECT_TRUE(GameweaveGameCenterBridge::isGameCenterScoreLoadedForLeaderboardId(std::string("10") + "1", scope));
    }
    EXPECT_FALSE(GameweaveGameCenterBridge::isGameCenterScoreLoadedForLeaderboardId("102", 2));

    // The category holds 31 scores. The best 25 are 5000 followed by 300 down to 70, ranked 1 to
    // 25.
    std::vector<GameCenterScore> allTime = GameweaveGameCenterBridge::getGameCenterScores(2);
    ASSERT_EQ(allTime.size(), 25u);
    EXPECT_EQ(allTime.front().value, 5000);
    EXPECT_EQ(allTime.front().rank, 1);
    EXPECT_EQ(allTime.back().rank, 25);
    std::vector<GameCenterScore> week = GameweaveGameCenterBridge::getGameCenterScores(1);
    std::vector<GameCenterScore> today = GameweaveGameCenterBridge::getGameCenterScores(0);
    // Stops the test here if a page is empty, since calling front on an empty vector is undefined.
    ASSERT_FALSE(week.empty());
    ASSERT_FALSE(today.empty());
    EXPECT_EQ(week.front().value, 5000) << "three days old is this week";
    EXPECT_EQ(today.front().value, 300) << "but not today";
}

// A merged page is made of new entries: the page the SDK's scores came from keeps its objects and ranks.
TEST_F(GameCenterBridgeTest, AMergedPageRanksNewEntriesAndLeavesTheSdksPageAlone) {
    GameCenter& gc = GameCenter::shared();
    gc.setAvailable(true);
    gc.signIn(kPlayer);
    const Date now = Date::now();
    gc.addScore({"G:a", "brainloaf.wins", 250, "250 wins", now, 0});
    gc.addScore({"G:b", "brainloaf.wins", 150, "150", now, 0});
    startLoggedIn(true);
    // Has to follow the login, whose user id it needs, and precede the merge, which reads the sort
    // order.
    defineBoard("101", true);
    GameweaveGameCenterBridge::loadGameCenterScores("101");
    loop().runUntilIdle();

    auto best = make<GWHighScore>();
    best->setResourceId(std::string("s1"));
    best->setScore(300);
    best->setRank(7);
    best->setCustomData(std::string("board state"));
    auto mirrored = make<GWHighScore>();  // also reported to Game Center, in the same second
    mirrored->setScore(150);
    mirrored->setRank(9);
    // The cast drops the fraction, leaving the whole second in which G:b's 150 was also dated.
    // Equal score and second mark the two as one result, so two SDK entries and two Game Center
    // entries merge into three.
    mirrored->setGameCenterSeconds(static_cast<uint32_t>(now.secondsSince1970));
    auto page = GWPaginatedSeries::paginatedSeriesFromArray({best, mirrored});

    Ref<GWPaginatedSeries> merged = GameweaveGameCenterBridge::_combineGameCenterScope(0, page.get());
    ASSERT_EQ(merged->count(), 3u);
    std::vector<std::pair<int64_t, int32_t>> scoresAndRanks;
    for (const Ref<Object>& o : merged->objects()) {
        auto* score = static_cast<GWHighScore*>(o.get());
        scoresAndRanks.emplace_back(score->score(), score->rank());
    }
    // Ranks are counted afresh over the merged list: the 300 that was ranked 7 becomes 1, and the
    // 150 that was ranked 9 becomes 3.
    EXPECT_EQ(scoresAndRanks, (std::vector<std::pair<int64_t, int32_t>>{{300, 1}, {250, 2}, {150, 3}}));
    auto* first = static_cast<GWHighScore*>(merged->objectAtIndex(0).get());
    auto* fromGameCenter = static_cast<GWHighScore*>(merged->objectAtIndex(1).get());
    // A different object with the same id and custom data shows that the entry was copied, which
    // is what lets its rank change without touching the SDK's page.
    EXPECT_NE(first, best.get());
    EXPECT_EQ(first->resourceId(), std::optional<std::string>("s1"));
    EXPECT_EQ(first->customData(), std::optional<std::string>("board state"));
    EXPECT_EQ(fromGameCenter->gameCenterId(), std::optional<std::string>("G:a"));
    EXPECT_EQ(fromGameCenter->displayText(), "250 wins");
    // An entry that comes from Game Center has no SDK user; its player is known only by the Game
    // Center id.
    EXPECT_EQ(fromGameCenter->user(), nullptr);
    EXPECT_EQ(best->rank(), 7);
    EXPECT_EQ(mirrored->rank(), 9);
    EXPECT_EQ(page->count(), 2u);

    char expected[64];
    // The description contains the object's address, so the expected text has to be built at run
    // time from the same pointer.
    std::snprintf(expected, sizeof expected, "<GWHighScore %p> score 300", static_cast<const void*>(first));
    EXPECT_EQ(GWHighScoreGameCenter::description(*first), expected);
}

// A board whose definition the SDK does not hold orders nothing descending: its scores merge lowest
// first.
TEST_F(GameCenterBridgeTest, ScoresOfABoardWithoutADefinitionMergeAscending) {
    GameCenter& gc = GameCenter::shared();
    gc.setAvailable(true);
    gc.signIn(kPlayer);
    const Date now = Date::now();
    gc.addScore({"G:a", "brainloaf.wins", 250, "250", now, 0});
    gc.addScore({"G:b", "brainloaf.wins", 100, "100", now, 0});
    // No defineBoard call follows this login; that absence is the condition under test.
    startLoggedIn(true);
    GameweaveGameCenterBridge::loadGameCenterScores("101");
    loop().runUntilIdle();
    auto score = [](int64_t value) {
        auto s = make<GWHighScore>();
        s->setScore(value);
        return s;
    };
    auto page = GWPaginatedSeries::paginatedSeriesFromArray({score(120), score(300)});
    Ref<GWPaginatedSeries> merged = GameweaveGameCenterBridge::_combineGameCenterScope(0, page.get());
    std::vector<int64_t> values;
    for (const Ref<Object>& o : merged->objects()) values.push_back(static_cast<GWHighScore*>(o.get())->score());
    // The two sources interleave, 100 and 250 from Game Center with 120 and 300 from the page, so
    // merely appending one to the other would not give this order.
    EXPECT_EQ(values, (std::vector<int64_t>{100, 120, 250, 300}));
}

TEST_F(GameCenterBridgeTest, AnswersArrivingAfterShutdownAreDropped) {
    GameCenter::shared().setAvailable(true);
    GameCenter::shared().signIn(kPlayer);
    startLoggedIn(true);
    GameweaveGameCenterBridge::loadGameCenterScores("101");
    // Shutdown comes before the loop has turned, so the load is still unanswered. Running the loop
    // next gives late answers their chance to arrive after the session is gone; they must neither
    // post a notification nor leave scores behind.
    Gameweave::shutdown();
    loop().runUntilIdle();
    EXPECT_TRUE(scopesLoaded.empty());
    EXPECT_EQ(GameweaveGameCenterBridge::getGameCenterScores(2).size(), 0u);
    EXPECT_FALSE(GameweaveGameCenterBridge::isGameCenterScoreLoadedForLeaderboardId("101", 2));
}

}  // namespace
}  // namespace gw::testing
