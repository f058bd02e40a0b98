// The game's pages as the player sees them over the game in the landscape dashboard, against the
// loopback server and its seeded world, compared with reviewed pictures under golden/: the hub, a
// board's scores, the pending challenges, and a challenge being sent to chosen friends.

#include <gtest/gtest.h>

#include "platform/ui/ScreenBridge.h"
#include "sdk/dashboard/game/GWChallengeListController.h"
#include "sdk/dashboard/game/GWGameProfileController.h"
#include "sdk/dashboard/game/GWHighScoreController.h"
#include "sdk/dashboard/game/GWSendChallengeController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/sdk/dashboard/game/GamePagesFixture.h"
#include "tests/sdk/ui/LandscapeGoldenTest.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"


namespace gw::testing {
namespace {

using test::LandscapeRoot;

// Draws whole dashboard pages on a software surface and compares each frame with a stored picture.
// SetUp prepares the seeded server, the login and a landscape window once per test. A test then
// adds its own server rows, loads a controller by name, gives it its inputs and passes it to
// showPage. It waits with settle until the controller holds its data and lets the loop run on
// before the frame is taken, since a frame drawn earlier could catch the page half loaded.
class GoldenPagesTest : public GamePagesFixture {
protected:
    void SetUp() override {
        GamePagesFixture::SetUp();
        std::string error;
        surface = test::openSoftwareSurface(&error);
        // A failure here skips the test body, but TearDown still runs, so it has to cope with a
        // surface and bridge that were never created.
        ASSERT_TRUE(surface) << error;
        // Seeding comes before the login because the login brings the player's announcements, and
        // the hub test counts the three unread ones.
        server::SocialWorld::seed(server->state());
        login();
        Gameweave::setDashboardOrientation(3);  // the game's landscape dashboard
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        Application::shared().setStatusBarHidden(true);
        window = make<Window>();
        root = make<LandscapeRoot>();
        root->setWantsFullScreenLayout(true);
        window->addSubview(root->view());
        window->makeKeyAndVisible();
        bridge = std::make_unique<ScreenBridge>(*surface);
    }
    void TearDown() override {
        // Released in reverse order of dependence: the bridge was built on the surface, so the
        // surface goes last, and the base fixture's own teardown follows.
        bridge.reset();
        nav.reset();
        root.reset();
        surface.reset();
        GamePagesFixture::TearDown();
    }
    // Shows `page` in a dashboard navigation controller over the whole landscape screen.
    void showPage(const Ref<ViewController>& page) {
        nav = make<GWNavigationController>(page);
        nav->view()->setFrame(Rect(0, 0, 480, 320));
        root->view()->addSubview(nav->view());
        // The navigation view is added straight to the root's view, so the appearance calls are
        // made by hand, in the order will, then did.
        nav->viewWillAppear(false);
        nav->viewDidAppear(false);
        loop().advance(0.5);
    }
    Image frame() { return test::clearedFrame(*surface, 0.2f, 0.45f, 0.3f); }

    std::unique_ptr<DrawingSurface> surface;
    Ref<LandscapeRoot> root;
    std::unique_ptr<ScreenBridge> bridge;
};

TEST_F(GoldenPagesTest, TheRunningGamesHub) {
    GameweaveUserOptions::setUnviewedChallengesCount(3);
    // The login's announcements (three unread in the seeded world) badge the Fan Club as the hub shows.
    ASSERT_TRUE(settle([] { return GWAnnouncementService::unreadAnnouncements() == 3; }));
    Ref<ViewController> page = GWControllerLoader::load("GameProfile", nullptr);
    // The cast only borrows the object that page owns; it gives null, and the assertion ends the
    // test, if the loader returned another class.
    auto* hub = dynamic_cast<GWGameProfileController*>(page.get());
    ASSERT_TRUE(hub);
    showPage(page);
    // The profile info is null until it has arrived, so this wait marks the point where the hub
    // has something to show.
    ASSERT_TRUE(settle([&] { return hub->gameProfileInfo() != nullptr; }));
    loop().advance(1.0);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/game/golden/hub.png", 2));
}

TEST_F(GoldenPagesTest, ABoardsScoresWithThePlayersRowAndFriends) {
    const int64_t board = 901;
    server->state().scores.defineLeaderboard({board, "Cops' wins"});
    auto& scores = server->state().scores;
    const int64_t ann = server->state().users.create("Ann").id, bob = server->state().users.create("Bob").id;
    // The player follows Ann but not Bob, so Ann belongs in the friends section while Bob appears
    // only among everyone.
    server::follow(server->state().database, me, ann, 0);
    // Posted out of order on purpose of ranking: 900, 700 and 500 put Ann first, Bob second and
    // the player third.
    scores.post(me, board, 500, "500 wins", std::nullopt);
    scores.post(ann, board, 900, "900 wins", std::nullopt);
    scores.post(bob, board, 700, "700 wins", std::nullopt);
    Ref<ViewController> page = GWControllerLoader::load("HighScore", nullptr);
    auto* list = dynamic_cast<GWHighScoreController*>(page.get());
    ASSERT_TRUE(list);
    auto leaderboard = make<GWLeaderboard>();
    // The id must be the server board's number as text, 901 here, or the page would ask for
    // another board's scores.
    leaderboard->setResourceId(std::to_string(board));
    leaderboard->setName("Cops' wins");
    list->setLeaderboard(leaderboard);
    showPage(page);
    // The sections stay unset until both the friends' and everyone's scores are in.
    ASSERT_TRUE(settle([&] { return list->sections().has_value(); }));
    loop().advance(1.0);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/game/golden/scores.png", 2));
}

TEST_F(GoldenPagesTest, PendingChallenges) {
    const int64_t ann = server->state().users.create("Ann").id;
    const int64_t definition = sql("INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) "
                                   "VALUES (1, 'Fastest win', '', 0)");
    const int64_t challenge = sql("INSERT INTO challenges (definition_id, challenger_id, description, hidden_text, user_message, "
                                  "data, created_at) VALUES (?, ?, 'Win in 12 moves', '', 'Beat that!', '', 0)",
                                  {definition, ann});
    // This row addresses Ann's challenge to the player; it needs the challenge's id, which in turn
    // needed the definition's, hence the order of the inserts.
    sql("INSERT INTO challenges_users (challenge_id, user_id) VALUES (?, ?)", {challenge, me});
    Ref<ViewController> page = GWControllerLoader::load("ChallengeList", nullptr);
    auto* list = dynamic_cast<GWChallengeListController*>(page.get());
    ASSERT_TRUE(list);
    page->setTitle("Challenges");
    showPage(page);
    ASSERT_TRUE(settle([&] { return list->sections().has_value(); }));
    loop().advance(1.0);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/game/golden/challenges.png", 2));
}

TEST_F(GoldenPagesTest, SendingAChallengeToChosenFriends) {
    const int64_t definition = sql("INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) "
                                   "VALUES (1, 'Fastest win', '', 0)");
    Ref<ViewController> page = GWControllerLoader::load("SendChallenge", nullptr);
    auto* send = dynamic_cast<GWSendChallengeController*>(page.get());
    ASSERT_TRUE(send);
    // Inputs go in before showPage, so the page already knows its challenge when it appears.
    send->setChallengeDefinitionId(std::to_string(definition));
    send->setChallengeText("Win as the cops in 10 moves or fewer");
    page->setTitle("Challenge Friends");
    showPage(page);
    // The seeded world's newcomer follows a few of its players who play the game.
    ASSERT_TRUE(settle([&] { return send->sections() && !send->sections()->empty(); }));
    // The friends being listed does not show that the challenge's name is on screen, so it gets a
    // wait of its own.
    ASSERT_TRUE(settle([&] { return driver.findByText("Fastest win") != nullptr; }));
    loop().advance(1.0);
    auto* first = dynamic_cast<GWUser*>(send->getResourceAtIndexPath({0, 0}).get());
    ASSERT_TRUE(first);
    // Nobody has been chosen yet, so the toggle selects the first friend; the picture shows that
    // choice, and the challenge is never sent.
    send->toggleSelectionOfUser(first);
    loop().advance(1.0);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/game/golden/send_challenge.png", 2));
}

}  // namespace
}  // namespace gw::testing
