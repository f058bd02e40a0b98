// Every banner kind as the player sees it: drawn by the compositor over the game's GL frame in
// landscape, at rest, compared with reviewed pictures under golden/, each loaded from the bundle's
// layout as the SDK loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/ScreenBridge.h"
#include "sdk/core/banners/GWBannerImages.h"
#include "sdk/core/banners/GWBannerSubjects.h"
#include "sdk/core/banners/GWDashboardNotificationView.h"
#include "sdk/core/banners/GWServerNotification.h"
#include "tests/sdk/core/BannerFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"

namespace gw {
namespace {

struct GoldenAchievement : Object, GWBannerAchievement {
    std::string bannerTitle() const override { return "Brains for Breakfast"; }
    int32_t bannerGamerscore() const override { return 25; }
    std::string bannerResourceId() const override { return "1042"; }
    std::string bannerIconUrl() const override { return ""; }
};

struct GoldenChallenge : Object, GWBannerChallenge {
    std::string bannerChallengerName() const override { return "Ann"; }
    std::string bannerChallengerPictureUrl() const override { return ""; }
    bool bannerChallengerIsLocalPlayer() const override { return false; }
    std::string bannerChallengeIconUrl() const override { return ""; }
};

class BannerGoldenTest : public test::BannerScene<test::RenderTest> {
protected:
    void SetUp() override {
        BannerScene::SetUp();
        // Built after the scene because surface() belongs to the render base, which
        // BannerScene::SetUp sets up first.
        bridge = std::make_unique<ScreenBridge>(surface());
    }
    void TearDown() override {
        // The bridge goes first, while the scene and the surface it was built on still exist.
        bridge.reset();
        BannerScene::TearDown();
    }
    // Shows what is queued and lets it come to rest.
    void settle() {
        // Banners appear on a later turn of the loop, so the queue must run before the clock
        // moves. The slide in takes 0.25 s, and 0.3 s lands just after it, long before the banner
        // starts to leave.
        loop().runUntilIdle();
        loop().advance(0.3);
    }
    // The game's view is GL-backed and left out by the compositor, so this clear colour plays the
    // part of the game's frame wherever no banner covers it.
    Image frame() { return clearedFrame(0.2f, 0.45f, 0.3f); }

    std::unique_ptr<ScreenBridge> bridge;
};

TEST_F(BannerGoldenTest, PlainBannerWithPictureAtTheBottom) {
    auto notice = GWNotificationData::dataWithText("New high score: 1,250 on Graveyard Shift", 4, 4);
    notice->setImageName(GWBannerImages::kHighScoreIcon);
    GWNotification::sharedInstance().showBackgroundNotice(notice.get(), GWNotificationStatusSuccess);
    settle();
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/core/golden/banner_plain.png", 2));
}

TEST_F(BannerGoldenTest, FailedRequestBannerAtTheTop) {
    // Position 0 is the top; the fixture's default of 1 would rest the banner at the bottom.
    host.position = 0;
    GWNotification::sharedInstance().showBackgroundNotice(
        GWNotificationData::dataWithText("Could not upload your score", 4, 4).get(), GWNotificationStatusFailure);
    settle();
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/core/golden/banner_failure.png", 2));
}

TEST_F(BannerGoldenTest, ServerNoticeWithTwoLinesAndANumber) {
    auto notice = make<GWServerNotification>();
    notice->setText("Weekend tournament");
    notice->setDetail("Double points until Sunday");
    notice->setScore("2x");
    // These setters name bundle pictures, unlike setBackgroundImage and setIconImage, which take
    // URLs and would make the banner wait.
    notice->setBackgroundDefaultImage(GWBannerImages::kServerBackground);
    notice->setIconDefaultImage(GWBannerImages::kAchievementIcon);
    GWNotification::sharedInstance().showServerNotification(notice.get());
    settle();
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/core/golden/banner_server.png", 2));
}

TEST_F(BannerGoldenTest, AchievementUnlocked) {
    // At 100 percent the banner shows the 25 points instead of a percentage.
    GWNotification::sharedInstance().showAchievementNotice(make<GoldenAchievement>().get(), 100);
    settle();
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/core/golden/banner_achievement.png", 2));
}

TEST_F(BannerGoldenTest, ChallengeReceived) {
    GWNotification::sharedInstance().showChallengeNotice(make<GoldenChallenge>().get());
    settle();
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/core/golden/banner_challenge.png", 2));
}

// Banners that arrive together lie over one another: the screen shows the one on top as if it were
// alone, nothing of the text beneath coming through.
TEST_F(BannerGoldenTest, ABannerOverAnotherHidesTheTextBeneath) {
    auto show = [](const char* text) {
        GWNotification::sharedInstance().showBackgroundNotice(GWNotificationData::dataWithText(text, 4, 4).get(),
                                                              GWNotificationStatusSuccess);
    };
    // The first text is far longer than "Ann", so any of it that came through would show well
    // beyond the second banner's own text.
    show("Seven new messages are waiting in your inbox");
    show("Ann");
    settle();
    const Image together = frame();
    // With the 0.3 s from settle() this makes 3.3 s, past the 2.75 s a plain banner lives.
    loop().advance(3.0);  // both gone
    show("Ann");
    settle();
    const Image alone = frame();
    // The sizes must agree before the loop below, which indexes both pixel arrays by the length of
    // one.
    ASSERT_EQ(together.width, alone.width);
    ASSERT_EQ(together.height, alone.height);
    int worst = 0;
    // Keeps the largest single difference, because an average would let a few stray pixels of text
    // pass.
    for (size_t i = 0; i < alone.pixels.size(); ++i) worst = std::max(worst, std::abs(together.pixels[i] - alone.pixels[i]));
    EXPECT_LE(worst, 2);
}

TEST_F(BannerGoldenTest, DashboardStripOverThePage) {
    // The strip is added to the page directly, not through the dispatcher, so there is no queue to
    // run and no slide to wait for.
    root->view()->addSubview(GWDashboardNotificationView::notificationWithText("3 friends are online now"));
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/core/golden/banner_dashboard_strip.png", 2));
}

}  // namespace
}  // namespace gw
