// The pages that follow the framed navigation's players, standing in a real framed stack: a friend
// picked for comparison reloads each of them from the server, and those that compare two players ask
// for the picked one. The achievement list filled from a played-games row. In an open dashboard, the
// name of a game the player owns in a chat message shows that game's profile compared with the sender.

#include <gtest/gtest.h>

#include <functional>

#include "sdk/dashboard/game/GWAchievementListController.h"
#include "sdk/dashboard/game/GWHighScoreController.h"
#include "sdk/dashboard/game/GWLeaderboardController.h"
#include "sdk/dashboard/game/GWGameProfileController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/social/chat/GWChatRoomChatMessageCell.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/community/GWChatServices.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/social/GWGameStats.h"
#include "sdk/services/social/GWPlayedGame.h"
#include "server/gameweave/SocialRecords.h"
#include "tests/sdk/dashboard/game/GamePagesFixture.h"
#include "tests/sdk/dashboard/shell/ShellFixture.h"

namespace gw::testing {
namespace {

// Two fixtures drive these tests. The first logs in to a loopback server, adds a followed friend,
// and checks through the server's request log that a page on the stack asks again once a friend is
// picked; it also fills a list page from a hand-built row without showing it. The second opens the
// whole dashboard, feeds a chat cell a message parsed from XML, and follows its click to the page
// on top of the active stack. Waits run on the fixture's loop, so a step that starts work is
// followed by settling or advancing before its result is read.
constexpr int64_t kBoard = 901;

class FramedComparisonTest : public GamePagesFixture {
protected:
    // The base set-up comes first because the server is used right after it. The follow has to
    // wait for login(), which fills in `me`; before that it is still 0.
    void SetUp() override {
        GamePagesFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        server->state().scores.defineLeaderboard({kBoard, "Cops' wins"});
        login();
        ann = server->state().users.create("Ann").id;
        server::follow(server->state().database, me, ann, 0);
    }
    // Counts exact path matches over the server's whole request log, so a reload shows as a rise
    // above an earlier count, not as a fixed number.
    size_t requestsTo(const std::string& path) const {
        size_t n = 0;
        for (auto& r : server->requests()) n += r.path == path;
        return n;
    }
    // Built by hand with only an id and a name. The id must be the one the server gave Ann, since
    // the test compares it with the request parameter.
    Ref<GWUser> annUser() const {
        auto user = make<GWUser>();
        user->setResourceId(std::to_string(ann));
        user->setName("Ann");
        return user;
    }
    int64_t ann = 0;
};

TEST_F(FramedComparisonTest, AFriendPickedForComparisonReloadsThePagesThatFollowThePlayers) {
    struct Case {
        const char* page;
        std::string path;
        const char* comparedParameter;  // null: the page reloads without comparing
        // Gives the page the context it needs before it goes on a stack; left empty for pages that
        // need none.
        std::function<void(ViewController*)> prepare;
    };
    // The leaderboards path carries the real application id, where other paths here use @me.
    const std::string app = GameweaveUserOptions::clientApplicationId();
    const Case cases[] = {
        {"AchievementList", "client_applications/@me/achievement_definitions.xml", "compared_to_user_id", {}},
        {"ChallengeList", "challenges_users.xml", "compared_user_id", {}},
        {"Leaderboard", "client_applications/" + app + "/leaderboards.xml", "compared_user_id",
         [](ViewController* p) {
             dynamic_cast<GWLeaderboardController*>(p)->setGameProfileInfo(GameweaveUserOptions::localGameProfileInfo());
         }},
        {"HighScore", "client_applications/@me/high_scores.xml", "compared_user_id",
         [](ViewController* p) {
             auto board = make<GWLeaderboard>();
             board->setResourceId(std::to_string(kBoard));
             dynamic_cast<GWHighScoreController*>(p)->setLeaderboard(board);
         }},
        {"Friends", "users.xml", nullptr, {}},
        {"PlayedGame", "profiles/me/list_games", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Ref<ViewController> page = GWControllerLoader::load(c.page, nullptr);
        ASSERT_NE(page, nullptr);
        if (c.prepare) c.prepare(page.get());
        // Takes down the stack of the previous case; on the first pass there is none yet.
        if (nav) nav->view()->removeFromSuperview();
        window = make<Window>();
        // Kept in a local of the framed type because `nav` is declared as the base class, which
        // the picker call below can't go through.
        auto framed = make<GWFramedNavigationController>(page);
        nav = framed;
        window->addSubview(nav->view());
        window->makeKeyAndVisible();
        ASSERT_TRUE(settle([&] { return requestsTo(c.path) > 0 && !nav->loadingController(); }));
        loop().advance(1.0);
        // Counted only after the first load has settled, so its own requests are not taken for the
        // reload: with 1 here, the wait below needs at least 2.
        const size_t before = requestsTo(c.path);

        framed->pickerFinishedWithSelectedUser(annUser().get());
        ASSERT_TRUE(settle([&] { return requestsTo(c.path) > before; }));
        EXPECT_EQ(framed->comparisonUser()->name(), "Ann");
        if (c.comparedParameter) {
            EXPECT_EQ(lastRequestTo(c.path)->params.get(c.comparedParameter), std::to_string(ann));
        }
        loop().advance(1.0);
    }
}

TEST_F(FramedComparisonTest, TheAchievementListTakesItsGameFromAPlayedGamesRow) {
    auto game = make<GWPlayedGame>();
    game->setName("Brainloaf");
    game->setClientApplicationId("12");
    game->setIconUrl("http://127.0.0.1/icon.png");
    std::vector<Ref<GWUserGameStat>> stats;
    // Ann comes first without the game and the local player second with it, so reading just the
    // first entry would give false and fail the last check.
    for (auto [id, has] : {std::pair{std::to_string(ann), false}, std::pair{std::to_string(me), true}}) {
        stats.push_back(make<GWUserGameStat>());
        stats.back()->setUserId(id);
        stats.back()->setUserHasGame(has);
    }
    game->setUserGameStats(stats);
    auto list = dynamicRefCast<GWAchievementListController>(GWControllerLoader::load("AchievementList", nullptr));
    ASSERT_NE(list, nullptr);
    list->populateContextualDataFromPlayedGame(game.get());
    EXPECT_EQ(list->applicationName(), "Brainloaf");
    EXPECT_EQ(list->applicationId(), "12");
    EXPECT_EQ(list->applicationIconUrl(), "http://127.0.0.1/icon.png");
    EXPECT_TRUE(list->doesUserHaveApplication());
}

class ChatGameLinkTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // GamePagesFixture registers these classes for its own tests; this fixture derives from
        // ShellFixture, so it registers them itself, before the dashboard opens.
        registerGamePageClasses();
        startAndLogIn();
        openDashboard();
    }
};

TEST_F(ChatGameLinkTest, AnOwnedGamesNameInAChatMessageShowsItsProfileComparedWithTheSender) {
    const int64_t ann = server->state().users.create("Ann").id;
    const std::string game = GameweaveUserOptions::clientApplicationId();
    // Ownership is a field of the message, while the last played game belongs to the sender inside
    // it. The game is the running application's id, which the profile must show in the end.
    const std::string xml = "<resources><chat_message><message>gg</message>"
                            "<local_user_owns_application>true</local_user_owns_application><user><id>" +
                            std::to_string(ann) + "</id><name>Ann</name><last_played_game_id>" + game +
                            "</last_played_game_id><last_played_game_name>Brainloaf</last_played_game_name></user>"
                            "</chat_message></resources>";
    Ref<GWXmlDocument> doc = GWXmlDocument::xmlDocumentWithString(xml);
    Ref<GWPaginatedSeries> read = GWResource::resourcesFromXml(doc.get(), GWChatMessageService::sharedInstance()->getKnownResources());
    ASSERT_EQ(read->count(), 1u);
    auto cell = dynamicRefCast<GWChatRoomChatMessageCell>(GWControllerLoader::loadCell("ChatRoomChatMessage", nullptr));
    ASSERT_NE(cell, nullptr);
    cell->changeResource(read->objectAtIndex(0));
    // Checks that the cell offers the link at all, since the next step calls the click handler
    // directly and not through a tap.
    ASSERT_TRUE(cell->shouldGameNameLink(dynamic_cast<GWChatMessage*>(read->objectAtIndex(0).get())));

    cell->onClickedGameName();
    loop().advance(1.0);
    auto* nav = dynamic_cast<GWFramedNavigationController*>(GameweaveDashboardLaunch::getActiveNavigationController());
    ASSERT_NE(nav, nullptr);
    auto* profile = dynamic_cast<GWGameProfileController*>(nav->topViewController());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->clientApplicationId(), game);
    ASSERT_NE(nav->comparisonUser(), nullptr);
    EXPECT_EQ(nav->comparisonUser()->name(), "Ann");
    // The local player stays the current user; the sender fills only the comparison side.
    EXPECT_EQ(nav->currentUser()->userId(), GameweaveUserOptions::lastLoggedInUserId());
}

}  // namespace
}  // namespace gw::testing
