// Sending a challenge to chosen friends, through the dashboard over the game against the loopback
// server: the game opens the page from its challenge, the player ticks friends (and unticks one) and
// the server holds one challenge for each ticked friend with the game's data byte for byte; closing
// sends nothing; a page closed while its definition downloads takes the answer, and one torn down with
// the SDK is let go unanswered; a refresh after the first list waits five seconds; without friends the page invites the player to import them; a failed
// send keeps the ticked friends; and the answer to a posted result: a won
// multi-attempt challenge sent back to its challenger, other results shown alone.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "platform/http/URLConnection.h"
#include "platform/ui/AlertView.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/dashboard/game/GWCompletedChallengeHeaderController.h"
#include "sdk/dashboard/game/GWSendChallengeController.h"
#include "sdk/dashboard/game/GWSendChallengeHeaderController.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/ui/widgets/GWUserCell.h"
#include "server/gameweave/SocialRecords.h"
#include "tests/sdk/dashboard/game/GamePagesFixture.h"

namespace gw::testing {
namespace {

using Bytes = std::vector<uint8_t>;

struct Fetch : Object, GWCallbackable {
    void done(Object* result) { series = Ref<GWPaginatedSeries>(dynamic_cast<GWPaginatedSeries*>(result)), ++calls; }
    void failed(Object*) { ++calls; }
    Ref<GWPaginatedSeries> series;
    int calls = 0;
};

// The plain bytes of game data as the server stores it: a stored blob ("GWZLHDR0", u32
// little-endian length, zlib stream) expanded with zlib itself, else the bytes as they are.
Bytes plainData(const std::string& stored) {
    if (stored.size() < 12 || std::memcmp(stored.data(), "GWZLHDR0", 8) != 0) return Bytes(stored.begin(), stored.end());
    uLongf length = 0;
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<uint8_t>(stored[8 + size_t(i)]);
    Bytes plain(length);
    const int status = uncompress(plain.data(), &length, reinterpret_cast<const Bytef*>(stored.data() + 12), uLong(stored.size() - 12));
    return status == Z_OK ? plain : Bytes{};
}

class SendChallengePagesTest : public GamePagesFixture {
protected:
    void SetUp() override {
        GamePagesFixture::SetUp();
        login();
        window = make<Window>();  // the game's window
        window->makeKeyAndVisible();
        GWDashboardPresentation::install();
        sql("INSERT INTO applications (id, name, short_name) VALUES (1, 'Brainloaf', 'Brainloaf')");
        for (const char* name : {"Ann", "Bob", "Cid"}) {
            const int64_t id = server->state().users.create(name).id;
            friends[name] = id;
            server::follow(server->state().database, me, id, 0);
            sql("INSERT INTO application_players (user_id, application_id) VALUES (?, 1)", {id});
        }
        oneShot = sql("INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) VALUES (1, 'Fastest win', '', 0)");
        multi = sql("INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) VALUES (1, 'Long siege', '', 1)");
        // Game data that a text field would not survive: every byte value, and a long compressible run.
        for (int i = 0; i < 256; ++i) data.push_back(uint8_t(i));
        data.insert(data.end(), 4000, 0x2a);
    }
    void TearDown() override {
        Gameweave::dismissDashboard();
        loop().advance(1.0);
        GameweaveHost::Shell::install(nullptr);
        GamePagesFixture::TearDown();
    }

    // The game asks to challenge friends with its challenge of `definition`; the page once it lists
    // them.
    GWSendChallengeController* openSendPage(int64_t definition) {
        auto def = make<GWChallengeDefinition>();
        def->setResourceId(std::to_string(definition));
        GWChallenge::initWithDefinition(def, "Win in 10 moves", data)->displayAndSendChallenge();
        return listedPage();
    }
    GWSendChallengeController* listedPage() {
        loop().advance(1.0);  // the dashboard slides in
        GWSendChallengeController* page = nullptr;
        const bool listed = loop().runUntil([&] {
            page = shown<GWSendChallengeController>();
            return page && page->sections() && !page->sections()->empty();
        });
        return listed ? page : nullptr;
    }
    template <typename T>
    T* shown() {
        NavigationController* stack = GameweaveDashboardLaunch::getActiveNavigationController();
        return stack ? dynamic_cast<T*>(stack->topViewController()) : nullptr;
    }
    // The row of the friend called `name`.
    std::optional<IndexPath> rowOf(GWSendChallengeController* page, const std::string& name) {
        for (int row = 0; row < page->tableView()->numberOfRowsInSection(0); ++row) {
            auto* user = dynamic_cast<GWUser*>(page->getResourceAtIndexPath({0, row}).get());
            if (user && user->name() == name) return IndexPath{0, row};
        }
        return std::nullopt;
    }
    bool tapFriend(GWSendChallengeController* page, const std::string& name) {
        auto row = rowOf(page, name);
        return row && driver.tapTableRow(page->tableView(), *row);
    }
    bool isTicked(GWSendChallengeController* page, const std::string& name) {
        auto row = rowOf(page, name);
        if (row) page->tableView()->scrollToRowAtIndexPath(*row, TableView::ScrollPosition::None, false);
        auto* cell = row ? dynamic_cast<GWSelectableUserCell*>(page->tableView()->cellForRowAtIndexPath(*row)) : nullptr;
        return cell && cell->checked();
    }
    std::vector<std::string> tickedNames(GWSendChallengeController* page) {
        std::vector<std::string> names;
        for (const auto& user : page->selectedUsers()) names.push_back(user->name());
        return names;
    }
    // Presses the alert's only button once it says `message`.
    bool answerAlert(const std::string& message) {
        if (!loop().runUntil([&] { return driver.findByText(message) != nullptr; })) return false;
        const bool pressed = driver.pressButton("OK");
        loop().advance(0.5);  // the alert goes
        return pressed;
    }
    // The challenges the server holds: (recipient, stored data, description, message, answered copy) per copy.
    struct Held {
        int64_t recipient;
        std::string data, description, message;
        int64_t responseTo;
    };
    std::vector<Held> held() {
        std::vector<Held> out;
        for (const auto& row : server->state().database.query(
                 "SELECT cu.user_id, c.data, c.description, c.user_message, c.response_to FROM challenges_users cu "
                 "JOIN challenges c ON c.id = cu.challenge_id ORDER BY cu.user_id"))
            out.push_back({server::ServerDatabase::integerAt(row, 0), server::ServerDatabase::textAt(row, 1),
                           server::ServerDatabase::textAt(row, 2), server::ServerDatabase::textAt(row, 3),
                           server::ServerDatabase::integerAt(row, 4)});
        return out;
    }
    size_t postsOfChallenges() const {
        size_t n = 0;
        for (const auto& r : server->requests())
            if (r.path == "challenges.xml" && r.method == "POST") ++n;
        return n;
    }
    // The player's copy `copyId`, as the game fetches it.
    Ref<GWChallengeToUser> fetchCopy(int64_t copyId) {
        auto fetch = make<Fetch>();
        GWChallengeService::getChallengeToUserWithId(std::to_string(copyId), GWDelegate(fetch.get(), &Fetch::done),
                                                     GWDelegate(fetch.get(), &Fetch::failed));
        loop().runUntil([&] { return fetch->calls > 0; });
        auto* copy = fetch->series && fetch->series->count() ? dynamic_cast<GWChallengeToUser*>(fetch->series->objectAtIndex(0).get()) : nullptr;
        return Ref<GWChallengeToUser>(copy);
    }
    // A challenge of `definition` from `challenger` to the player; the player's copy.
    int64_t challengeFrom(int64_t challenger, int64_t definition) {
        const int64_t challenge = sql("INSERT INTO challenges (definition_id, challenger_id, description, hidden_text, user_message, data, "
                                      "created_at) VALUES (?, ?, 'Hold the town', '', 'Beat that!', '', 0)",
                                      {definition, challenger});
        return sql("INSERT INTO challenges_users (challenge_id, user_id) VALUES (?, ?)", {challenge, me});
    }

    std::map<std::string, int64_t> friends;
    int64_t oneShot = 0, multi = 0;
    Bytes data;
};

TEST_F(SendChallengePagesTest, OneChallengeReachesEachTickedFriendWithTheGamesDataByteForByte) {
    GWSendChallengeController* page = openSendPage(oneShot);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "Challenge Friends");
    EXPECT_EQ((*page->sections())[0]->title(), "Friends To Challenge");
    for (const char* name : {"Ann", "Bob", "Cid"}) EXPECT_TRUE(rowOf(page, name)) << name;
    ASSERT_TRUE(loop().runUntil([&] { return driver.findByText("Fastest win") != nullptr; }));
    EXPECT_TRUE(driver.findByText("Win in 10 moves"));

    // Ticking a friend twice unticks them; the order of the ticks is kept.
    for (const char* name : {"Cid", "Ann", "Bob", "Cid"}) ASSERT_TRUE(tapFriend(page, name)) << name;
    EXPECT_EQ(tickedNames(page), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_TRUE(isTicked(page, "Ann"));
    EXPECT_FALSE(isTicked(page, "Cid"));

    ASSERT_TRUE(driver.pressButton("Send"));
    ASSERT_TRUE(loop().runUntil([&] { return challengeGame.events.size() >= 2; }));
    EXPECT_EQ(challengeGame.events, (std::vector<std::string>{"sent", "send closed"}));
    EXPECT_EQ(dismissals, 1);
    auto copies = held();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].recipient, friends["Ann"]);
    EXPECT_EQ(copies[1].recipient, friends["Bob"]);
    for (const Held& copy : copies) {
        EXPECT_EQ(plainData(copy.data), data);
        EXPECT_EQ(copy.description, "Win in 10 moves");
        // Nothing written: the field's placeholder is the message.
        EXPECT_EQ(copy.message, GWSendChallengeController::kDefaultUserMessage);
        EXPECT_EQ(copy.responseTo, 0);
    }
    EXPECT_EQ(lastRequestTo("users.xml")->params.get("scope"), "people-of-interest");
}

TEST_F(SendChallengePagesTest, NothingIsSentWithoutATickedFriendOrWhenThePageIsClosed) {
    GWSendChallengeController* page = openSendPage(oneShot);
    ASSERT_TRUE(page);
    // The header keeps itself and its page until its challenge's definition is in; a page closed at
    // once on a slow machine would otherwise end the test with the request still queued.
    View* headerView = page->tableView()->tableHeaderView();
    auto* header = dynamic_cast<GWSendChallengeHeaderController*>(headerView ? headerView->viewController() : nullptr);
    ASSERT_TRUE(header);
    ASSERT_TRUE(loop().runUntil([&] { return header->finishedDownloadingChallenge(); }));
    ASSERT_TRUE(driver.pressButton("Send"));
    ASSERT_TRUE(answerAlert("You must select at least one friend to challenge."));
    ASSERT_TRUE(tapFriend(page, "Bob"));
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    EXPECT_EQ(challengeGame.events, (std::vector<std::string>{"send closed"}));
    EXPECT_EQ(dismissals, 1);
    loop().advance(1.0);
    EXPECT_EQ(postsOfChallenges(), 0u);
    EXPECT_TRUE(held().empty());
}

// The friends are listed at once; every refresh after that waits five seconds behind the loading
// screen before it asks the server again.
TEST_F(SendChallengePagesTest, ARefreshAfterTheFirstListWaitsFiveSecondsBehindTheLoadingScreen) {
    GWSendChallengeController* page = openSendPage(oneShot);
    ASSERT_TRUE(page);
    auto asked = [&] {
        size_t n = 0;
        for (const auto& r : server->requests()) n += r.path == "users.xml" && r.params.get("scope") == "people-of-interest";
        return n;
    };
    const size_t before = asked();
    ASSERT_TRUE(loop().runUntil([] { return URLConnection::runningOnThisThread() == 0; }));
    auto* stack = dynamic_cast<GWNavigationController*>(page->navigationController());
    ASSERT_TRUE(stack);
    page->reloadDataFromServer();
    loop().runUntilIdle();
    EXPECT_EQ(URLConnection::runningOnThisThread(), 0u);
    EXPECT_NE(stack->loadingController(), nullptr);
    loop().advance(GWSendChallengeController::kRefreshStall - 0.1);
    EXPECT_EQ(asked(), before);
    loop().advance(0.1);
    ASSERT_TRUE(loop().runUntil([&] { return asked() == before + 1 && !stack->loadingController(); }));
    loop().advance(1.0);
}

TEST_F(SendChallengePagesTest, ThePageClosedWhileItsDefinitionDownloadsTakesTheAnswerSafely) {
    const std::string definitionPath = "challenge_definitions/" + std::to_string(oneShot) + ".xml";
    server->failures().set(definitionPath, server::FailureRule::of(server::FailureRule::Kind::Hold));
    GWSendChallengeController* page = openSendPage(oneShot);
    ASSERT_TRUE(page);
    ASSERT_TRUE(loop().runUntil([&] { return lastRequestTo(definitionPath).has_value() || driver.findByText("Loading..."); }));
    EXPECT_TRUE(driver.findByText("Loading..."));
    View* headerView = page->tableView()->tableHeaderView();
    Ref<GWSendChallengeHeaderController> header(
        dynamic_cast<GWSendChallengeHeaderController*>(headerView ? headerView->viewController() : nullptr));
    ASSERT_TRUE(header);
    ASSERT_TRUE(driver.tap(page->rightBarButton()));
    Gameweave::dismissDashboard();
    loop().advance(1.0);  // the dashboard and its page are gone
    EXPECT_EQ(GameweaveDashboardLaunch::getRootController(), nullptr);
    // The answer reaches the header, whose page it kept alive. (A release before the request is held
    // would not free it: the server waits for the next one.)
    ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; }));
    server->failures().release();
    ASSERT_TRUE(loop().runUntil([&] { return header->finishedDownloadingChallenge(); }));
    EXPECT_EQ(header->descriptionLabel()->text(), "Win in 10 moves");
    EXPECT_EQ(challengeGame.events, (std::vector<std::string>{"send closed"}));
}

TEST_F(SendChallengePagesTest, APageTornDownWithTheSdkWhileItsDefinitionDownloadsIsLetGo) {
    const std::string definitionPath = "challenge_definitions/" + std::to_string(oneShot) + ".xml";
    server->failures().set(definitionPath, server::FailureRule::of(server::FailureRule::Kind::Hold));
    GWSendChallengeController* page = openSendPage(oneShot);
    ASSERT_TRUE(page);
    View* headerView = page->tableView()->tableHeaderView();
    Ref<GWSendChallengeHeaderController> header(
        dynamic_cast<GWSendChallengeHeaderController*>(headerView ? headerView->viewController() : nullptr));
    ASSERT_TRUE(header);
    ASSERT_TRUE(loop().runUntil([&] { return server->failures().waiting() == 1; }));
    // The SDK goes with the download unanswered: its request is dropped, and no answer ever comes.
    Gameweave::shutdown();
    loop().advance(1.0);
    EXPECT_FALSE(header->finishedDownloadingChallenge());
    EXPECT_EQ(header->retainCount(), 1) << "the header still holds itself or its page";
    server->failures().release();
}

TEST_F(SendChallengePagesTest, WithoutFriendsThePageInvitesThePlayerToImportThem) {
    sql("DELETE FROM follows");
    GWChallengeService::displaySendChallengeModal(std::to_string(oneShot), "Win in 10 moves", std::nullopt);
    loop().advance(1.0);
    // The import page as it stands: no empty-list text and no networks named before its own words.
    auto invitation = [&] {
        return driver.findByText("Import your friends to see what Gameweave games they're playing, compare progress, and more.");
    };
    ASSERT_TRUE(loop().runUntil([&] { return invitation() != nullptr; }));
    EXPECT_TRUE(driver.findByText("Import Friends"));
    EXPECT_FALSE(driver.findByText("You have no friends with Brainloaf."));
    // The header above the invitation still shows the challenge: its definition arrives too (until
    // then the header holds its page).
    auto* page = shown<GWSendChallengeController>();
    ASSERT_TRUE(page);
    View* headerView = page->tableView()->tableHeaderView();
    auto* header = dynamic_cast<GWSendChallengeHeaderController*>(headerView ? headerView->viewController() : nullptr);
    ASSERT_TRUE(header);
    ASSERT_TRUE(loop().runUntil([&] { return header->finishedDownloadingChallenge(); }));
    EXPECT_EQ(header->descriptionLabel()->text(), "Win in 10 moves");
}

TEST_F(SendChallengePagesTest, AFailedSendKeepsTheTickedFriendsAndTheMessageForAnotherTry) {
    GWSendChallengeController* page = openSendPage(oneShot);
    ASSERT_TRUE(page);
    ASSERT_TRUE(tapFriend(page, "Bob"));
    TextField* field = driver.findOfType<GWDefaultTextField>();
    ASSERT_TRUE(field);
    ASSERT_TRUE(driver.typeText(field, "Your mayor falls in ten"));
    ASSERT_TRUE(driver.pressReturn());
    // The connection drops before the server answers.
    server->failures().set("challenges.xml", server::FailureRule::of(server::FailureRule::Kind::Close).once());

    ASSERT_TRUE(driver.pressButton("Send"));
    ASSERT_TRUE(answerAlert("Your challenge was not submitted. Please try again."));
    // The SDK's error page stands over the list; the player goes back to it.
    ASSERT_TRUE(driver.pressButton("Challenge Friends"));
    loop().advance(0.5);
    ASSERT_EQ(shown<GWSendChallengeController>(), page);
    EXPECT_EQ(tickedNames(page), std::vector<std::string>{"Bob"});
    EXPECT_TRUE(isTicked(page, "Bob"));
    EXPECT_TRUE(challengeGame.events.empty());
    EXPECT_TRUE(held().empty());

    page->scrollToTableHead(false);
    ASSERT_TRUE(driver.pressButton("Send"));
    ASSERT_TRUE(loop().runUntil([&] { return !challengeGame.events.empty(); }));
    auto copies = held();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].recipient, friends["Bob"]);
    EXPECT_EQ(copies[0].message, "Your mayor falls in ten");
}

TEST_F(SendChallengePagesTest, AWonMultiAttemptResultIsSentBackToItsChallenger) {
    // Dee is no friend of the player's: the list names her for the answer.
    const int64_t dee = server->state().users.create("Dee").id;
    const int64_t copyId = challengeFrom(dee, multi);
    Ref<GWChallengeToUser> copy = fetchCopy(copyId);
    ASSERT_TRUE(copy);
    copy->setResultDescription("%@ held the town for 9 turns");
    ASSERT_TRUE(copy->completeWithResult(GWChallengeToUser::kResultWon));
    const Bytes result = {9, 0, 255, 1};
    copy->displayCompletionWithData(result, "Hold it longer than 9 turns");
    GWSendChallengeController* page = listedPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(copy->isCompleted());
    EXPECT_EQ(page->title(), "Challenge Result");
    ASSERT_TRUE(driver.findByText("You held the town for 9 turns"));
    // The challenger is listed with the friends and ticked already.
    EXPECT_EQ(lastRequestTo("users.xml")->params.get("challenger_user_id"), std::to_string(dee));
    EXPECT_TRUE(rowOf(page, "Ann"));
    EXPECT_EQ(tickedNames(page), std::vector<std::string>{"Dee"});
    EXPECT_TRUE(isTicked(page, "Dee"));
    page->scrollToTableHead(false);

    ASSERT_TRUE(driver.pressButton("Send Result As Challenge"));
    ASSERT_TRUE(loop().runUntil([&] { return challengeGame.events.size() >= 2; }));
    EXPECT_EQ(challengeGame.events, (std::vector<std::string>{"sent", "completed closed"}));
    auto copies = held();
    ASSERT_EQ(copies.size(), 2u);  // Dee's challenge to the player, and the answer to Dee
    const Held& answer = copies[0].recipient == dee ? copies[0] : copies[1];
    EXPECT_EQ(answer.recipient, dee);
    EXPECT_EQ(plainData(answer.data), result);
    EXPECT_EQ(answer.description, "Hold it longer than 9 turns");
    EXPECT_EQ(answer.responseTo, copyId);
}

TEST_F(SendChallengePagesTest, OtherResultsAreShownAloneWithTheirOneButton) {
    struct Case {
        int64_t definition;
        int32_t result;
        const char* button;
        bool completed;
        std::vector<std::string> events;
    };
    for (const Case& c : {Case{multi, GWChallengeToUser::kResultLost, "Try Again", false, {"restarted", "completed closed"}},
                          Case{oneShot, GWChallengeToUser::kResultLost, "OK", true, {"completed closed"}},
                          Case{oneShot, GWChallengeToUser::kResultWon, "OK", true, {"completed closed"}}}) {
        SCOPED_TRACE(c.button);
        challengeGame.events.clear();
        Ref<GWChallengeToUser> copy = fetchCopy(challengeFrom(friends["Ann"], c.definition));
        ASSERT_TRUE(copy);
        copy->setResult(c.result);
        copy->displayCompletionWithData(std::nullopt, "again");
        loop().advance(1.0);
        auto* header = shown<GWCompletedChallengeHeaderController>();
        ASSERT_TRUE(header);
        EXPECT_EQ(copy->isCompleted(), c.completed);
        EXPECT_EQ(header->actionButton()->title(), c.button);
        EXPECT_TRUE(header->userMessageTextField()->isHidden());
        ASSERT_TRUE(driver.pressButton(c.button));
        EXPECT_EQ(challengeGame.events, c.events);
        Gameweave::dismissDashboard();
        loop().advance(1.0);
    }
    EXPECT_EQ(postsOfChallenges(), 0u);
}

}  // namespace
}  // namespace gw::testing
