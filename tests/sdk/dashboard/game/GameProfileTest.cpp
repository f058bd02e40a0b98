// The game's hub and its featured banner against the loopback server and its seeded world: the feature
// buttons a game's profile asks for, in their order, the badges following the counts on their buttons,
// the pages the buttons open with the game's context and their names, the long layout without profile, the offline rules, and the
// banner cycling its images on the clock, paused while hidden.

#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"
#include "sdk/dashboard/discovery/GWPlayedGameController.h"
#include "sdk/dashboard/game/GWAchievementListController.h"
#include "sdk/dashboard/game/GWChallengeListController.h"
#include "sdk/dashboard/game/GWFeaturedGameCell.h"
#include "sdk/dashboard/game/GWGameProfileController.h"
#include "sdk/dashboard/game/GWLeaderboardController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/sdk/dashboard/game/GamePagesFixture.h"

namespace gw::testing {
namespace {

class GameProfileTest : public GamePagesFixture {
protected:
    void SetUp() override {
        GamePagesFixture::SetUp();
        server::SocialWorld::seed(server->state());
        login();
    }
    Ref<GWGameProfileController> openHub(const std::string& game = "") {
        Ref<ViewController> page = GWControllerLoader::load("GameProfile", nullptr);
        Ref<GWGameProfileController> hub(dynamic_cast<GWGameProfileController*>(page.get()));
        EXPECT_TRUE(hub);
        hub->setClientApplicationId(game);
        show(page);
        return hub;
    }
    // The titles of the panel's buttons, in slot order.
    std::vector<std::string> slots(GWGameProfileController* hub) {
        std::vector<std::string> titles;
        for (const Ref<View>& v : hub->buttonPanel()->buttons())
            if (auto* entry = dynamic_cast<GWButtonPanelEntry*>(v.get()); entry && entry->button())
                titles.push_back(entry->button()->title(StateNormal));
        return titles;
    }
};

TEST_F(GameProfileTest, TheRunningGamesFeaturesInOrderWithTheirBadges) {
    GameweaveUserOptions::setUnviewedChallengesCount(2);
    auto hub = openHub();
    ASSERT_TRUE(settle([&] { return hub->gameProfileInfo() != nullptr; }));
    EXPECT_EQ(hub->title(), "Brainloaf");
    EXPECT_FALSE(hub->usingLongButtons());
    EXPECT_EQ(slots(hub.get()),
              (std::vector<std::string>{"Leaderboards", "Achievements", "Challenges", "Discussions", "Fan Club", "Who's Playing"}));
    EXPECT_EQ(hub->challengesButton()->badgeNumber(), 2);
    EXPECT_EQ(hub->buttonPanel()->fixedNumColumns, 2);

    hub->registerForBadgeNotifications();
    GameweaveUserOptions::setUnviewedChallengesCount(5);
    EXPECT_EQ(hub->challengesButton()->badgeNumber(), 5);
    GameweaveNotifications::postUnreadAnnouncementCountChangedTo(1);
    EXPECT_EQ(hub->fanClubButton()->badgeNumber(), 1);
    // Each badge sits on its own button: the buttons touch, so one hanging over a corner would sit
    // where four of them meet.
    for (GWBadgeButton* button : {hub->challengesButton(), hub->fanClubButton()}) {
        SCOPED_TRACE(button->title(StateNormal));
        const Rect tile = button->frame(), badge = button->badgeView()->frame();
        ASSERT_EQ(button->badgeView()->superview(), button->superview());
        EXPECT_FALSE(button->badgeView()->isHidden());
        EXPECT_TRUE(badge.minX() >= tile.minX() && badge.maxX() <= tile.maxX() && badge.minY() >= tile.minY() &&
                    badge.maxY() <= tile.maxY());
    }

    // A feature's page gets the game's context, and the bar names it as the hub's button does.
    loop().advance(0.5);
    ASSERT_TRUE(driver.tap(hub->leaderboardsButton()));
    loop().advance(0.5);
    auto* boards = dynamic_cast<GWLeaderboardController*>(nav->topViewController());
    ASSERT_TRUE(boards);
    EXPECT_EQ(boards->title(), "Leaderboards");
    EXPECT_EQ(boards->gameProfileInfo(), hub->gameProfileInfo());
    // The game has no boards on this server: the list says so.
    ASSERT_TRUE(settle([&] { return boards->sections().has_value() || driver.findByText("There are no leaderboards for Brainloaf"); }));
    loop().advance(1.0);  // the loading overlay has gone
    nav->popViewController(false);
    hub->pressedAchievements();
    loop().advance(0.5);
    auto* achievements = dynamic_cast<GWAchievementListController*>(nav->topViewController());
    ASSERT_TRUE(achievements);
    EXPECT_EQ(achievements->title(), "Achievements");
    EXPECT_EQ(achievements->applicationName(), "Brainloaf");
    EXPECT_EQ(achievements->applicationId(), GameweaveUserOptions::clientApplicationId());
    ASSERT_TRUE(settle([&] { return achievements->sections().has_value() || driver.findByText("There are no achievements for Brainloaf"); }));
    loop().advance(1.0);
    nav->popViewController(false);
    ASSERT_TRUE(driver.tap(hub->challengesButton()));
    loop().advance(0.5);
    auto* challenges = dynamic_cast<GWChallengeListController*>(nav->topViewController());
    ASSERT_TRUE(challenges);
    EXPECT_EQ(challenges->title(), "Challenges");
    ASSERT_TRUE(settle([&] {
        return challenges->sections().has_value() || driver.findByText("You don't have any pending challenges for Brainloaf.");
    }));
    loop().advance(1.0);
}

TEST_F(GameProfileTest, AnotherGameShowsOnlyItsFeaturesAndTheForumWarningComesOnceARun) {
    auto hub = openHub("1001");  // a racing game without challenges
    ASSERT_TRUE(settle([&] { return hub->gameProfileInfo() != nullptr; }));
    EXPECT_EQ(slots(hub.get()), (std::vector<std::string>{"Leaderboards", "Achievements", "Discussions", "Fan Club", "Who's Playing"}));
    EXPECT_TRUE(hub->challengesButton()->isHidden());
    loop().advance(0.5);
    // Opens Discussions; true when the rules were told first.
    auto openDiscussions = [&] {
        hub->pressedDiscussions();
        loop().advance(0.5);
        auto* alert = driver.findOfType<AlertView>();
        if (!alert) return false;
        EXPECT_NE(alert->message().find("We will never ask for your password"), std::string::npos);
        EXPECT_TRUE(driver.pressButton("Ok"));
        loop().advance(0.5);
        return true;
    };
    // The one case of this program that opens the forums: the run has not told the rules yet.
    EXPECT_TRUE(openDiscussions());
    EXPECT_FALSE(openDiscussions());
    // Told once a run, whoever plays: another player on this device is not told them again.
    auto other = make<GWUser>();
    other->setResourceId(std::to_string(me + 1));
    GameweaveUserOptions::setLocalUser(other);
    EXPECT_FALSE(openDiscussions());
}

TEST_F(GameProfileTest, WithoutAProfileTheLongButtonsOfferFanClubAndWhosPlaying) {
    auto hub = openHub("987654");  // no such game: the download fails
    ASSERT_TRUE(settle([&] { return hub->usingLongButtons(); }));
    EXPECT_EQ(hub->gameProfileInfo(), nullptr);
    EXPECT_EQ(slots(hub.get()), (std::vector<std::string>{"Discussions", "Fan Club", "Who's Playing"}));
    EXPECT_EQ(hub->buttonPanel()->fixedNumColumns, 1);
}

TEST_F(GameProfileTest, OfflineTheServerButtonsAreDisabledAndNoOfflineSupportIsTold) {
    auto hub = openHub();
    ASSERT_TRUE(settle([&] { return hub->gameProfileInfo() != nullptr; }));
    NetworkReachability::setSystemFlags(0u);
    loop().runUntilIdle();
    ASSERT_FALSE(Gameweave::isOnline());
    hub->refreshView();
    loop().advance(0.5);
    EXPECT_TRUE(hub->wasOfflineLastRefresh());
    EXPECT_FALSE(hub->challengesButton()->isEnabled());
    EXPECT_FALSE(hub->whosPlayingButton()->isEnabled());
    // The store holds no achievements and no leaderboards of this game.
    EXPECT_FALSE(hub->leaderboardsButton()->isEnabled());
    EXPECT_FALSE(hub->achievementsButton()->isEnabled());
    auto* alert = driver.findOfType<AlertView>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "No offline support");
    EXPECT_EQ(alert->message(), "No offline functionality has been enabled for Brainloaf");
    NetworkReachability::setSystemFlags(NetworkReachability::kReachable);
}

TEST_F(GameProfileTest, TheFeaturedBannerCyclesItsImagesOnlyWhileShown) {
    Ref<TableViewCell> made = GWControllerLoader::loadCell("FeaturedGame", nullptr);
    Ref<GWFeaturedGameCell> banner(dynamic_cast<GWFeaturedGameCell*>(made.get()));
    ASSERT_TRUE(banner);
    ASSERT_TRUE(settle([&] { return banner->imageHyperlinks().size() == 2; }));
    // Received while hidden: nothing moves until the banner is shown.
    loop().advance(10);
    EXPECT_EQ(banner->resource(), nullptr);
    banner->viewDidAppear();
    loop().advance(0.01);
    EXPECT_EQ(banner->resource(), banner->imageHyperlinks()[0].get());
    EXPECT_EQ(banner->imageView()->imageUrl(), server->baseUrl() + "images/banners/strategy.png");  // the server's own
    loop().advance(4.5);  // the first image's time
    EXPECT_EQ(banner->resource(), banner->imageHyperlinks()[1].get());
    // Hidden with 1.8 s of the second image's 3 s left: the rest waits for the next showing.
    loop().advance(1.2);
    banner->viewDidDisappear();
    EXPECT_NEAR(banner->inProgressTransitionRemainingSeconds(), 1.8, 0.02);
    loop().advance(30);
    EXPECT_EQ(banner->resource(), banner->imageHyperlinks()[1].get());
    banner->viewDidAppear();
    loop().advance(1.6);
    EXPECT_EQ(banner->resource(), banner->imageHyperlinks()[1].get());
    loop().advance(0.3);
    EXPECT_EQ(banner->resource(), banner->imageHyperlinks()[0].get());

    // Offline and online swap the background.
    Picture* online = banner->bgImageView()->image();
    NotificationCenter::defaultCenter().post(GWNSNotificationUserOffline);
    EXPECT_NE(banner->bgImageView()->image(), online);
    banner->viewDidDisappear();
    // The picture comes from the server; its download ends (and lets the image view go).
    EXPECT_TRUE(settle([&] { return !banner->imageView()->isDownloading(); }));
}

TEST_F(GameProfileTest, TheFeaturedBannerTappedOpensItsImagesTarget) {
    registerDashboardDiscoveryClasses();
    auto hub = openHub();
    Ref<TableViewCell> made = GWControllerLoader::loadCell("FeaturedGame", nullptr);
    Ref<GWFeaturedGameCell> banner(dynamic_cast<GWFeaturedGameCell*>(made.get()));
    ASSERT_TRUE(banner);
    banner->setBannerProvider(hub.get());
    window->addSubview(banner);
    // Before any image is shown a tap opens nothing.
    ASSERT_TRUE(driver.tap(banner.get()));
    loop().advance(0.5);
    EXPECT_EQ(nav->topViewController(), hub.get());
    ASSERT_TRUE(settle([&] { return banner->imageHyperlinks().size() == 2; }));
    banner->viewDidAppear();
    loop().advance(0.01);
    // The first image links to the strategy games: the hub's stack shows them.
    ASSERT_TRUE(driver.tap(banner.get()));
    loop().advance(0.5);
    auto* list = dynamic_cast<GWPlayedGameController*>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->targetDiscoveryPageName(), "strategy");
    EXPECT_EQ(list->title(), "Strategy");
    banner->viewDidDisappear();
    // The pictures come from the server; their download ends (and lets the image view go).
    EXPECT_TRUE(settle([&] { return !banner->imageView()->isDownloading(); }));
    banner->removeFromSuperview();
}

}  // namespace
}  // namespace gw::testing
