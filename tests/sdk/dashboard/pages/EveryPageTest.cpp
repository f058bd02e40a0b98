// Every page of the dashboard as a player opens it over the game, in landscape, against the loopback
// server's world: one row a page, with the data it is shown with and, for some, the reviewed picture
// it must look like. Each page is looked over for text beyond its label or the screen's sides, counts
// cut short, content that runs off the bottom with no way to scroll to it, and internal strings.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/ScreenBridge.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/dashboard/game/GWAchievementListController.h"
#include "sdk/dashboard/game/GWChallengeListController.h"
#include "sdk/dashboard/game/GWGameProfileController.h"
#include "sdk/dashboard/game/GWLeaderboardController.h"
#include "sdk/dashboard/social/players/GWWhosPlayingController.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/dashboard/shell/GWRootController.h"
#include "sdk/dashboard/tabs/GWTabbedDashboardController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/start/GameweaveStart.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWLoadingController.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/sdk/dashboard/pages/PageInspector.h"
#include "tests/sdk/gameweave/FacadeSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"

namespace gw::testing {
namespace {

// The data a page is shown with.
enum class Data {
    World,  // the seeded world
    Long,   // the world with a 40-character name, a 10-digit score and a thousand unread messages
    Empty,  // the world, but the new player is welcomed by nobody: his own lists are empty
};

struct PageRow {
    const char* name;
    int tab;              // the tab it is reached from (0: the game, 1: My Weave, 2: Games)
    const char* push;     // the page pushed on that tab's stack by its loader name ("": the tab's first page;
                          // "@Title": the one the tab's first page opens with its button so titled)
    bool openFirstRow;    // then the first row of that page is tapped, as the player opens a board
    Data data;
    const char* golden;   // under tests/sdk/dashboard/pages/golden/ ("": none)
};

const PageRow kPages[] = {
    {"GameHub", 0, "", false, Data::World, ""},  // its tab's badge comes when the challenges have loaded
    {"MyWeave", 1, "", false, Data::Long, "my_weave_long.png"},
    {"Games", 2, "", false, Data::World, ""},
    {"Leaderboards", 0, "Leaderboard", false, Data::World, "leaderboards.png"},
    {"HighScores", 0, "Leaderboard", true, Data::Long, "high_scores_long.png"},
    {"Achievements", 0, "@Achievements", false, Data::World, "achievements.png"},
    {"Challenges", 0, "ChallengeList", false, Data::World, ""},
    {"ChallengesEmpty", 0, "ChallengeList", false, Data::Empty, ""},
    {"FanClub", 0, "FanClub", false, Data::World, ""},
    {"Friends", 1, "Friends", false, Data::World, ""},
    {"FriendsEmpty", 1, "Friends", false, Data::Empty, "friends_empty.png"},
    {"MessageCenter", 1, "InboxTopLevel", false, Data::Long, ""},
    {"Conversations", 1, "InboxIMConversations", false, Data::World, ""},
    {"ForumThreads", 1, "InboxSubscribedForumThreads", false, Data::World, ""},
    {"PlayedGames", 1, "PlayedGame", false, Data::World, "played_games.png"},
    {"Settings", 1, "UserSetting", false, Data::World, ""},
    {"FindUser", 1, "FindUser", false, Data::World, ""},
    {"ImportFriends", 1, "ImportFriends", false, Data::World, ""},
    {"WhosPlaying", 0, "WhosPlaying", false, Data::World, ""},
    {"Announcements", 0, "AnnouncementBrowser", false, Data::World, ""},
    {"ChatRooms", 0, "SelectChatRoomDefinition", false, Data::World, ""},
    {"Invitations", 1, "Invitations", false, Data::World, ""},
    {"InviteFriends", 0, "SelectInviteType", false, Data::World, ""},
    {"GameDiscoveryCategory", 2, "", true, Data::World, ""},
};

constexpr const char* kLongName = "Bartholomew Featherstonehaugh-Cholmondel";  // 40 characters

class EveryPageTest : public FacadeFixture, public ::testing::WithParamInterface<PageRow> {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        ViewAnimation::reset();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        Application::shared().setStatusBarHidden(true);
        window->makeKeyAndVisible();
        std::string error;
        surface = test::openSoftwareSurface(&error);
        ASSERT_TRUE(surface) << error;
        bridge = std::make_unique<ScreenBridge>(*surface);
    }
    void TearDown() override {
        loop().advance(2);  // slides under way end
        // Pictures still on their way (a banner's next picture, a row measured off the screen) hold
        // their image views until their download ends: with the server gone, each ends at once.
        server->stop();
        loop().runUntil([] { return false; }, 0.3);
        loop().runUntilIdle();
        Gameweave::shutdown();
        window->setHidden(true);
        bridge.reset();
        surface.reset();
        FacadeFixture::TearDown();
    }

    void seed(Data data) {
        server::SocialWorld::seed(server->state());
        auto& db = server->state().database;
        if (data == Data::Empty) db.execute("DROP TRIGGER IF EXISTS welcome_new_player");
        if (data != Data::Long) return;
        // The new player's best-placed friend on the game's board: the first row he sees there.
        db.execute("UPDATE users SET name = ? WHERE name = 'Quentin Shaw'", {std::string(kLongName)});
        db.execute("UPDATE high_scores SET score = 9876543210, display_text = '9876543210 points' WHERE leaderboard_id = 463844 "
                   "AND user_id = (SELECT id FROM users WHERE name = ?)", {std::string(kLongName)});
    }

    // Starts the SDK as the game does, logs the player in and opens the dashboard through `launch`.
    void startAndOpen(Data data, void (*launch)() = &Gameweave::launchDashboard) {
        GameweaveUserOptions::setUserApprovedWeave();
        GameweaveStartOptions options;
        options.productKey = kProductKey;
        options.productSecret = kProductSecret;
        options.displayName = "Brainloaf";
        options.settings.values.set(GameweaveSettingDashboardOrientation, Value(3));
        options.settings.presentationWindow = window;
        options.delegates = GWDelegatesContainer::containerWithGameweaveDelegate(&game, nullptr, &game);
        options.multiplayer = false;
        startGameweave(options);
        GameweaveHost::Screens::install(&screens);  // the first-run pages stay out of the way
        ASSERT_TRUE(loop().runUntil([&] { return game.logins() >= 1; }));
        // The login downloads the announcements; their unread count (three in the seeded world) badges
        // the Now Playing tab, so they are in before the dashboard opens.
        ASSERT_TRUE(loop().runUntil([&] {
            loop().advance(0.1);
            return GWAnnouncementService::unreadAnnouncements() > 0;
        }, 20));
        if (data == Data::Long) {
            GameweaveUserOptions::setUnreadIMCount(1000);
            GameweaveUserOptions::setPendingFriendsCount(12);
        }
        launch();
        settle();
        ASSERT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    }

    // Lets the clock run until the page has loaded and its slides have ended.
    void settle() {
        // Settled: a second without a loading overlay anywhere on the screen. The replies it waits
        // for come from the server in real time, so while one is awaited the loop also waits a
        // moment of real time (on a busy machine virtual seconds pass faster than a reply comes).
        int quiet = 0;
        for (int i = 0; i < 300 && quiet < 10; ++i) {
            loop().advance(0.1);
            if (driver.findOfType<GWLoadingView>()) {
                quiet = 0;
                loop().runUntil([] { return false; }, 0.05);
            } else {
                ++quiet;
            }
        }
        loop().advance(1.0);
    }

    GWTabbedDashboardController* dashboard() const {
        ViewController* content = GameweaveDashboardLaunch::getRootController()
                                      ? dynamic_cast<GWRootController*>(GameweaveDashboardLaunch::getRootController())->contentController()
                                      : nullptr;
        return dynamic_cast<GWTabbedDashboardController*>(content);
    }

    Image frame() { return test::clearedFrame(*surface, 0.2f, 0.45f, 0.3f); }

    Ref<Window> window = make<Window>();
    ViewDriver driver;
    std::unique_ptr<DrawingSurface> surface;
    std::unique_ptr<ScreenBridge> bridge;
};

TEST_P(EveryPageTest, IsWholeReadableAndTheGamesOwn) {
    const PageRow& row = GetParam();
    seed(row.data);
    ASSERT_NO_FATAL_FAILURE(startAndOpen(row.data));
    GWTabbedDashboardController* tabs = dashboard();
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(driver.tap(tabs->tabBarItems().at(size_t(row.tab))->button()));
    settle();
    auto* nav = dynamic_cast<NavigationController*>(GameweaveDashboardLaunch::getActiveNavigationController());
    ASSERT_NE(nav, nullptr);
    if (*row.push == '@') {
        ASSERT_TRUE(driver.pressButton(row.push + 1)) << row.push;
        settle();
    } else if (*row.push) {
        Ref<ViewController> page = GWControllerLoader::load(row.push, nullptr);
        ASSERT_TRUE(page) << row.push;
        nav->pushViewController(page, true);
        settle();
    }
    if (row.openFirstRow) {
        auto* list = dynamic_cast<GWTableControllerHelper*>(nav->topViewController());
        ASSERT_NE(list, nullptr);
        TableView* table = list->tableView();
        ASSERT_TRUE(loop().runUntil([&] {
            loop().advance(0.1);
            return table->numberOfSections() > 0 && table->numberOfRowsInSection(0) > 0;
        }, 20));
        ASSERT_TRUE(driver.tapTableRow(table, {0, 0}));
        settle();
        // The opened page's rows come over the network, in real time.
        auto* opened = dynamic_cast<GWTableControllerHelper*>(nav->topViewController());
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(loop().runUntil([&] {
            loop().advance(0.1);
            TableView* rows = opened->tableView();
            return rows->numberOfSections() > 0 && rows->numberOfRowsInSection(0) > 0 && !driver.findOfType<GWLoadingView>();
        }, 20));
        settle();
    }
    ViewController* top = nav->topViewController();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(dynamic_cast<GWDeadEndErrorController*>(top), nullptr) << "the page ended in an error page";
    for (const std::string& finding : PageInspector::inspect(top->view())) ADD_FAILURE() << finding;
    // GW_DUMP_PAGE=1: the views on the screen, with their frames, for a person reading a failure.
    if (std::getenv("GW_DUMP_PAGE")) std::printf("%s\n", driver.describe().c_str());
    if (*row.golden) {
        EXPECT_TRUE(test::matchesGolden(frame(), std::string("sdk/dashboard/pages/golden/") + row.golden, 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Dashboard, EveryPageTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageRow>& info) { return std::string(info.param.name); });

// The game's hub in the first tab keeps its Fan Club badge with the unread announcements while it
// shows, as the tab's own badge does.
class GameHubBadgeTest : public EveryPageTest {};

TEST_F(GameHubBadgeTest, TheFanClubBadgeFollowsTheUnreadAnnouncements) {
    seed(Data::World);
    ASSERT_NO_FATAL_FAILURE(startAndOpen(Data::World));
    auto* nav = dynamic_cast<NavigationController*>(GameweaveDashboardLaunch::getActiveNavigationController());
    ASSERT_NE(nav, nullptr);
    auto* hub = dynamic_cast<GWGameProfileController*>(nav->topViewController());
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(loop().runUntil([&] {
        loop().advance(0.1);
        return hub->gameProfileInfo() != nullptr;
    }, 20));
    const int unread = int(GWAnnouncementService::unreadAnnouncements());
    ASSERT_GT(unread, 0);
    EXPECT_EQ(hub->fanClubButton()->badgeNumber(), unread);
    GWAnnouncementService::markAllAnnouncementsAsRead();
    EXPECT_EQ(hub->fanClubButton()->badgeNumber(), 0);
}

// A page the game opens with a launch call knows the game it is about, as when the player opens it
// from the game's hub: its name and picture, and the game's id.
class LaunchedPageTest : public EveryPageTest {
protected:
    // The page on top of the game's tab after `launch`.
    ViewController* launched(void (*launch)()) {
        if (GameweaveDashboardLaunch::isShowingFullScreen()) {
            Gameweave::dismissDashboard();
            settle();
            launch();
            settle();
        } else {
            startAndOpen(Data::World, launch);
        }
        auto* nav = dynamic_cast<NavigationController*>(GameweaveDashboardLaunch::getActiveNavigationController());
        return nav ? nav->topViewController() : nullptr;
    }
};

TEST_F(LaunchedPageTest, KnowsTheGameItIsAbout) {
    seed(Data::World);
    auto* achievements = dynamic_cast<GWAchievementListController*>(launched(&Gameweave::launchDashboardWithAchievementsPage));
    ASSERT_NE(achievements, nullptr);
    Ref<GWGameProfilePageInfo> game = GameweaveUserOptions::localGameProfileInfo();
    ASSERT_TRUE(game && game->resourceId());
    EXPECT_EQ(achievements->applicationName(), "Brainloaf");
    EXPECT_EQ(achievements->applicationId(), *game->resourceId());
    EXPECT_FALSE(achievements->applicationIconUrl().empty());
    EXPECT_EQ(achievements->applicationIconUrl(), game->iconUrl());
    EXPECT_EQ(achievements->getNoDataFoundMessage(), "There are no achievements for Brainloaf");

    auto* boards = dynamic_cast<GWLeaderboardController*>(launched(&Gameweave::launchDashboardWithListLeaderboardsPage));
    ASSERT_NE(boards, nullptr);
    ASSERT_NE(boards->gameProfileInfo(), nullptr);
    EXPECT_EQ(boards->gameProfileInfo()->resourceId(), game->resourceId());

    auto* challenges = dynamic_cast<GWChallengeListController*>(launched(&Gameweave::launchDashboardWithChallengesPage));
    ASSERT_NE(challenges, nullptr);
    EXPECT_EQ(challenges->clientApplicationId(), game->resourceId());
    EXPECT_EQ(challenges->listType(), GWChallengeListController::Pending);

    auto* playing = dynamic_cast<GWWhosPlayingController*>(launched(&Gameweave::launchDashboardWithWhosPlayingPage));
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->applicationName(), "Brainloaf");
    EXPECT_EQ(playing->applicationId(), *game->resourceId());
}

// The inspector itself: each fault it looks for, on a page made to have it.
TEST(PageInspectorTest, FindsEachKindOfFault) {
    auto page = make<View>(Rect(0, 0, 480, 200));
    auto cut = make<Label>(Rect(400, 10, 40, 20));
    cut->setText("2023 points");
    page->addSubview(cut);
    auto beyond = make<Label>(Rect(470, 40, 60, 20));
    beyond->setText("Go");
    page->addSubview(beyond);
    auto internal = make<Label>(Rect(10, 70, 300, 20));
    internal->setText("from playedGameController__1");
    page->addSubview(internal);
    auto below = make<Button>(Rect(10, 190, 100, 40));
    below->setTitle("Help");
    page->addSubview(below);
    auto scroller = make<ScrollView>(Rect(0, 100, 480, 80));
    scroller->setContentSize({480, 100});
    auto unreachable = make<Label>(Rect(10, 120, 100, 20));
    unreachable->setText("Last");
    scroller->addSubview(unreachable);
    page->addSubview(scroller);
    auto findings = PageInspector::inspect(page.get());
    auto has = [&](const std::string& text) {
        for (const auto& f : findings)
            if (f.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("\"2023 points\": a count cut short"));
    EXPECT_TRUE(has("\"Go\": drawn beyond the page's side"));
    EXPECT_TRUE(has("an internal string"));
    EXPECT_TRUE(has("below the page's bottom"));
    EXPECT_TRUE(has("\"Last\": below what its scroll view reaches"));
    EXPECT_FALSE(PageInspector::isInternalString("Last played Brainloaf"));
    EXPECT_FALSE(PageInspector::isInternalString("Game Center"));

    // A sound page: nothing found.
    auto fine = make<View>(Rect(0, 0, 480, 200));
    auto label = make<Label>(Rect(10, 10, 200, 20));
    label->setText("2023 points");
    fine->addSubview(label);
    EXPECT_TRUE(PageInspector::inspect(fine.get()).empty());
}

}  // namespace
}  // namespace gw::testing
