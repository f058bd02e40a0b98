// The server, achievement and challenge banners and the dashboard's strip: what each fills in, the
// downloads they wait for, and what they make of bad input.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/foundation/Paths.h"
#include "platform/ui/Font.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/banners/GWAchievementNotificationView.h"
#include "sdk/core/banners/GWBannerImages.h"
#include "sdk/core/banners/GWBannerSubjects.h"
#include "sdk/core/banners/GWChallengeNotificationView.h"
#include "sdk/core/banners/GWDashboardNotificationView.h"
#include "sdk/core/banners/GWServerNotification.h"
#include "sdk/core/banners/GWServerNotificationView.h"
#include "tests/sdk/core/BannerFixture.h"
#include "tests/support/FakeHttpServer.h"

namespace gw {
namespace {

// The fields are plain and public so that a test changes only what it checks. With the default
// empty icon URL the banner shows without waiting for a download.
struct Achievement : Object, GWBannerAchievement {
    std::string bannerTitle() const override { return title; }
    int32_t bannerGamerscore() const override { return points; }
    std::string bannerResourceId() const override { return id; }
    std::string bannerIconUrl() const override { return iconUrl; }
    std::string title = "First Blood", id = "17", iconUrl;
    int32_t points = 25;
};

struct Challenge : Object, GWBannerChallenge {
    std::string bannerChallengerName() const override { return name; }
    std::string bannerChallengerPictureUrl() const override { return pictureUrl; }
    bool bannerChallengerIsLocalPlayer() const override { return false; }
    std::string bannerChallengeIconUrl() const override { return iconUrl; }
    std::string name = "Ann", pictureUrl, iconUrl;
};

// A file that can't be opened yields an empty string and no error, so a wrong name shows up later,
// as a served picture that doesn't decode.
std::string bundleBytes(const char* name) {
    std::ifstream in(Paths::bundleResourcePath(name, ""), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BannerKindsTest : public test::BannerScene<test::PlatformTest> {
protected:
    void SetUp() override {
        BannerScene::SetUp();
        iconBytes = bundleBytes(GWBannerImages::kChallengeIcon);
        server.reply("/icon.png", 200, iconBytes, "image/png");
        // The icon again, held back until the test opens the gate.
        server.on("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            // The server answers outside the test's own flow, so the flag is read under the mutex.
            std::unique_lock lock(gateMutex);
            // The condition is tested before sleeping, so a request that comes after the gate was
            // opened is answered at once. The 20 second limit keeps a test that fails early from
            // holding the reply forever.
            gateCv.wait_for(lock, std::chrono::seconds(20), [this] { return gateOpen; });
            res.set_content(iconBytes, "image/png");
        });
        server.reply("/missing.png", 404, "");
        // Succeeds as a request but fails as a picture, which is a different path from the 404
        // above.
        server.reply("/garbage.png", 200, "not a picture", "image/png");
        // One byte over the cap is the smallest body that has to be refused.
        server.reply("/huge.png", 200, std::string(GWNotificationImageView::kMaxImageBytes + 1, 'x'), "image/png");
    }
    void TearDown() override {
        // A reply still held back would otherwise sleep out the rest of its 20 seconds while the
        // server is being shut down. Opening the gate twice does no harm.
        openGate();
        BannerScene::TearDown();
    }
    void openGate() {
        // Setting the flag under the lock means a handler that has just found the gate closed
        // can't miss the wake-up. The gate is never closed again; the next test gets a new
        // fixture.
        std::lock_guard lock(gateMutex);
        gateOpen = true;
        gateCv.notify_all();
    }
    // The two parts are simply joined. Tests pass names without a leading slash, so baseUrl() has
    // to end with one.
    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    // Runs the loop until `n` requests reached the server, and a moment longer for the replies that
    // are not held back.
    void downloads(size_t n) {
        // The count says that requests arrived, not that they were answered, which is why a second
        // run follows.
        ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() >= n; }));
        // The condition is never true, so the loop runs for the whole 0.1 s.
        loop().runUntil([] { return false; }, 0.1);
    }
    // Opens the gate and runs the loop until a banner shows.
    void releaseAndWaitForBanner() {
        openGate();
        // A failed ASSERT leaves only this helper and not the test, so callers check the banner
        // again before they use it.
        ASSERT_TRUE(loop().runUntil([&] { return !banners().empty(); }));
    }
    // Names a background but no icon or status picture, so those two stay hidden unless a test
    // sets them.
    Ref<GWServerNotification> notice(std::string text, std::string detail, std::string score) {
        auto n = make<GWServerNotification>();
        n->setText(std::move(text));
        n->setDetail(std::move(detail));
        n->setScore(std::move(score));
        n->setBackgroundDefaultImage(GWBannerImages::kServerBackground);
        return n;
    }
    // Null when no banner is up or when it is of another kind; callers must assert before using
    // it.
    GWServerNotificationView* serverBanner() { return dynamic_cast<GWServerNotificationView*>(onlyBanner()); }

    std::string iconBytes;
    std::mutex gateMutex;
    std::condition_variable gateCv;
    bool gateOpen = false;
    // Declared last and so destroyed first: its handler uses the icon bytes, the mutex, the
    // condition variable and the flag, which have to outlive it.
    test::FakeHttpServer server;
};

TEST_F(BannerKindsTest, AServerNoticeShowsOneLineOrTwoAndItsNumber) {
    struct Case {
        const char *text, *detail, *score;
        bool oneLine, twoLines, number;
    };
    // The third case has a detail but no text: neither the single line nor the pair shows, while
    // the number still does. The number depends on the score alone.
    for (Case c : {Case{"Hello", "World", "12", false, true, true}, Case{"Hello", "", "", true, false, false},
                   Case{"", "ignored", "3", false, false, true}}) {
        SCOPED_TRACE(c.text + std::string("/") + c.detail);
        GWNotification::sharedInstance().showServerNotification(notice(c.text, c.detail, c.score).get());
        loop().runUntilIdle();
        GWServerNotificationView* b = serverBanner();
        ASSERT_TRUE(b);
        EXPECT_EQ(!b->notice()->isHidden(), c.oneLine);
        EXPECT_EQ(!b->twoLineTopLabel()->isHidden(), c.twoLines);
        EXPECT_EQ(!b->twoLineBottomLabel()->isHidden(), c.twoLines);
        if (c.oneLine) {
            EXPECT_EQ(b->notice()->text(), c.text);
        }
        if (c.twoLines) {
            EXPECT_EQ(b->twoLineTopLabel()->text(), c.text);
            EXPECT_EQ(b->twoLineBottomLabel()->text(), c.detail);
        }
        EXPECT_EQ(!b->numberLabel()->isHidden(), c.number);
        EXPECT_EQ(!b->smallWeaveIconForNumber()->isHidden(), c.number);
        if (c.number) {
            EXPECT_EQ(b->numberLabel()->text(), c.score);
        }
        // Pictures the notice does not name are hidden; named ones fall back to the backup picture.
        EXPECT_TRUE(b->icon()->isHidden());
        EXPECT_TRUE(b->statusIndicator()->isHidden());
        EXPECT_FALSE(b->backgroundImage()->isHidden());
        // 0.25 s sliding in, 4 s at rest, 0.5 s sliding out and a little over, 4.76 s in all. The
        // banner must be gone before the next case, because onlyBanner() expects exactly one.
        loop().advance(0.25 + 4.0 + 0.5 + 0.01);
        EXPECT_TRUE(banners().empty());
    }
}

TEST_F(BannerKindsTest, AServerNoticeForgetsTheDefaultNoticeAndTakesItsCategory) {
    host.delegate = &delegate;
    auto fallback = GWNotificationData::dataWithText("Default", 6, 2);
    GWNotification::sharedInstance().setDefaultBackgroundNotice(fallback, "");
    struct Seen : GWNotificationDelegate {
        // Claims only the question, so this delegate is asked whether a notice may show and has no
        // part in the other operations.
        bool implements(Operation o) const override { return o == Operation::IsNotificationAllowed; }
        bool isGameweaveNotificationAllowed(GWNotificationData* n) override {
            category = n->notificationCategory(), type = n->notificationType();
            return true;
        }
        // No expected value is -1, so a delegate that was never asked can't pass by accident.
        int category = -1, type = -1;
    } seen;
    host.delegate = &seen;
    // The server notice takes category 6 and type 2 from the default notice and clears it. The
    // second one finds no default and falls back to category 8 and type 0.
    GWNotification::sharedInstance().showServerNotification(notice("Hi", "", "").get());
    EXPECT_EQ(std::make_pair(seen.category, seen.type), std::make_pair(6, 2));
    EXPECT_EQ(GWNotification::sharedInstance().defaultBackgroundNotice(), nullptr);
    GWNotification::sharedInstance().showServerNotification(notice("Hi", "", "").get());
    EXPECT_EQ(std::make_pair(seen.category, seen.type), std::make_pair(8, 0));
}

TEST_F(BannerKindsTest, AServerNoticeWaitsForEveryDownloadThenShowsOnce) {
    auto n = notice("Downloads", "", "");
    n->setBackgroundImage(url("garbage.png"));  // ends, but is no picture
    // Of the three downloads this is the only one held back, so it alone decides when the banner
    // may show.
    n->setIconImage(url("slow.png"));
    n->setStatusImage(url("missing.png"));
    GWNotification::sharedInstance().showServerNotification(n.get());
    loop().runUntilIdle();
    downloads(3);
    // Two of three have ended; the banner is built but not shown.
    EXPECT_TRUE(banners().empty());
    releaseAndWaitForBanner();
    GWServerNotificationView* b = serverBanner();
    ASSERT_TRUE(b);
    // A 404 and an undecodable body count as done just like a success. If only successes counted,
    // the total would stop at 1 of 3 and the banner would never show.
    EXPECT_EQ(b->downloadsNeeded(), 3);
    EXPECT_EQ(b->downloadsDone(), 3);
    EXPECT_TRUE(b->isPresenting());
    // Failed downloads leave the backup pictures; the one that arrived shows.
    EXPECT_EQ(b->backgroundImage()->image()->width(), GWImageLoader::loadImage(GWBannerImages::kServerBackground)->width());
    // Comparing pointers works because loadImage gives the same image for the same name.
    EXPECT_EQ(b->statusIndicator()->image(), GWImageLoader::loadImage(GWBannerImages::kStatusFailure).get());
    // The server sent the bytes of this bundle picture, but a download is decoded into an image of
    // its own, so widths are compared here. The next check rules out the backup picture.
    EXPECT_EQ(b->icon()->image()->width(), GWImageLoader::loadImage(GWBannerImages::kChallengeIcon)->width());
    EXPECT_NE(b->icon()->image(), GWImageLoader::loadImage(GWBannerImages::kProfileSelf).get());
    loop().advance(5);
    EXPECT_TRUE(banners().empty());
}

TEST_F(BannerKindsTest, ServerPictureNamesThatLeaveTheBundleAreRefused) {
    auto n = notice("Names", "", "");
    // Three kinds of bad name: one that climbs out with "..", an absolute path, and a plain name
    // that no picture has. Each must end in the same backup picture as a failed download.
    n->setBackgroundDefaultImage("../../../../etc/hostname");
    n->setIconDefaultImage("/etc/hostname");
    n->setStatusDefaultImage("NoSuchPicture.png");
    GWNotification::sharedInstance().showServerNotification(n.get());
    loop().runUntilIdle();
    GWServerNotificationView* b = serverBanner();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->backgroundImage()->image(), GWImageLoader::loadImage(GWBannerImages::kServerBackground).get());
    EXPECT_EQ(b->icon()->image(), GWImageLoader::loadImage(GWBannerImages::kProfileSelf).get());
    EXPECT_EQ(b->statusIndicator()->image(), GWImageLoader::loadImage(GWBannerImages::kStatusFailure).get());
}

TEST_F(BannerKindsTest, TheAchievementValueIsPointsAtAHundredElseTheWholePercent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double percent;
        const char* text;
    };
    // Percentages are cut, not rounded, so 99.99 gives "99%" and never looks complete. Negative
    // values and NaN give no text. 1e300 is held at 2147483647, the largest 32-bit integer, since
    // converting a double that is out of range has no defined result.
    for (Case c : {Case{100, "25"}, Case{50.7, "50%"}, Case{0, "0%"}, Case{99.99, "99%"}, Case{-1, ""}, Case{nan, ""},
                   Case{1e300, "2147483647%"}})
        EXPECT_EQ(GWAchievementNotificationView::valueTextFor(c.percent, 25), c.text) << c.percent;
}

TEST_F(BannerKindsTest, AnAchievementBannerShowsTitleValueAndItsPicture) {
    struct Case {
        double percent;
        const char* value;
        const char* status;  // null: no picture, value hidden
    };
    // The status picture goes with the value: one for points at 100, another for a percentage
    // below that, and none for a negative percentage, where the value is hidden too.
    for (Case c : {Case{100, "25", GWBannerImages::kWeavePoints}, Case{50.7, "50%", GWBannerImages::kWeavePercentLock},
                   Case{-5, "", nullptr}}) {
        SCOPED_TRACE(c.percent);
        auto a = make<Achievement>();
        // The percent signs show that the title is placed as text. Used as a format, "%s" would
        // read an argument that doesn't exist.
        a->title = "100% %s Done";
        GWNotification::sharedInstance().showAchievementNotice(a.get(), c.percent);
        loop().runUntilIdle();
        auto* b = dynamic_cast<GWAchievementNotificationView*>(onlyBanner());
        ASSERT_TRUE(b);
        // The banner keeps the very object it was given, not a copy.
        EXPECT_EQ(b->achievement(), a.get());
        EXPECT_EQ(b->notice()->text(), "'100% %s Done'");
        EXPECT_EQ(b->achievementValueText()->isHidden(), c.status == nullptr);
        if (c.status) {
            EXPECT_EQ(b->achievementValueText()->text(), c.value);
            EXPECT_EQ(b->statusIndicator()->image(), GWImageLoader::loadImage(c.status).get());
        } else {
            EXPECT_EQ(b->statusIndicator()->image(), nullptr);
        }
        EXPECT_EQ(b->notificationImage()->image(), GWImageLoader::loadImage(GWBannerImages::kAchievementIcon).get());
        // Clears the screen for the next case, as onlyBanner() fails when two banners are up.
        loop().advance(5);
    }
    // Without an achievement: the notice text alone.
    GWNotification::sharedInstance().showAchievementNotice(nullptr, 100);
    // 100 percent would normally show points, but with no achievement there are none to read, so
    // both the value and its picture must stay hidden.
    loop().runUntilIdle();
    auto* b = dynamic_cast<GWAchievementNotificationView*>(onlyBanner());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->notice()->text(), "Achievement Unlocked!");
    EXPECT_TRUE(b->achievementValueText()->isHidden());
    EXPECT_TRUE(b->statusIndicator()->isHidden());
}

TEST_F(BannerKindsTest, AnAchievementWithAnIconUrlShowsWhenTheIconArrives) {
    auto a = make<Achievement>();
    a->id = "../17";  // not a bundle name: the download is used
    a->iconUrl = url("slow.png");
    GWNotification::sharedInstance().showAchievementNotice(a.get(), 100);
    loop().runUntilIdle();
    downloads(1);
    // The request has reached the server but its reply is held, so the banner must still be
    // waiting.
    EXPECT_TRUE(banners().empty());
    releaseAndWaitForBanner();
    ASSERT_TRUE(onlyBanner());
    EXPECT_TRUE(onlyBanner()->isPresenting());
    loop().advance(5);
    EXPECT_TRUE(banners().empty());
}

TEST_F(BannerKindsTest, AnIconLargerThanTheCapEndsItsDownloadWithTheDefaultPicture) {
    auto a = make<Achievement>();
    a->iconUrl = url("huge.png");
    GWNotification::sharedInstance().showAchievementNotice(a.get(), 40);
    loop().runUntilIdle();
    // The end of the download comes over a real socket, which an idle loop doesn't wait for, so
    // the loop runs until the banner is there.
    ASSERT_TRUE(loop().runUntil([&] { return !banners().empty(); }));
    EXPECT_EQ(onlyBanner()->notificationImage()->image(), GWImageLoader::loadImage(GWBannerImages::kAchievementIcon).get());
    // Going over the cap has to finish the download, not merely drop its bytes; otherwise the view
    // would count as busy for good.
    EXPECT_FALSE(onlyBanner()->notificationImage()->isDownloading());
}

TEST_F(BannerKindsTest, AChallengeBannerNamesTheChallengerAsText) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // The name is joined to the fixed words as it is. Format signs survive, and an empty name
    // leaves the leading space in " has challenged you!".
    for (Case c : {Case{"Ann", "Ann has challenged you!"}, Case{"%@ %s %n", "%@ %s %n has challenged you!"},
                   Case{"", " has challenged you!"}}) {
        auto ch = make<Challenge>();
        ch->name = c.name;
        GWNotification::sharedInstance().showChallengeNotice(ch.get());
        loop().runUntilIdle();
        auto* b = dynamic_cast<GWChallengeNotificationView*>(onlyBanner());
        ASSERT_TRUE(b);
        EXPECT_EQ(b->challengeToUser(), ch.get());
        EXPECT_EQ(b->notice()->text(), "New Challenge!");
        EXPECT_EQ(b->challengerText()->text(), c.shown);
        EXPECT_FALSE(b->challengerProfileImage()->isHidden());
        // With no picture URL and a challenger who is not the local player, the picture is the one
        // for other players.
        EXPECT_EQ(b->challengerProfileImage()->image(), GWImageLoader::loadImage(GWBannerImages::kProfileOther).get());
        EXPECT_EQ(b->challengeIcon()->image(), GWImageLoader::loadImage(GWBannerImages::kChallengeIcon).get());
        loop().advance(5);
    }
    // A missing challenge still gives a banner with the general notice text; only the parts that
    // speak of the challenger are hidden.
    GWNotification::sharedInstance().showChallengeNotice(nullptr);
    loop().runUntilIdle();
    auto* b = dynamic_cast<GWChallengeNotificationView*>(onlyBanner());
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->challengerText()->isHidden());
    EXPECT_TRUE(b->challengerProfileImage()->isHidden());
}

TEST_F(BannerKindsTest, AChallengeWithAnIconShowsWhenTheIconArrivesAndThePictureFollows) {
    auto ch = make<Challenge>();
    // The icon is held back while the challenger's picture is answered at once. The banner staying
    // away after both requests arrived shows that having the picture is not enough.
    ch->iconUrl = url("slow.png");
    ch->pictureUrl = url("icon.png");
    GWNotification::sharedInstance().showChallengeNotice(ch.get());
    loop().runUntilIdle();
    downloads(2);
    EXPECT_TRUE(banners().empty());
    releaseAndWaitForBanner();
    auto* b = dynamic_cast<GWChallengeNotificationView*>(onlyBanner());
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isPresenting());
    EXPECT_NE(b->challengerProfileImage()->image(), GWImageLoader::loadImage(GWBannerImages::kProfileOther).get());
    // Both URLs serve the same bytes, a picture 32 wide, so this width together with the check
    // above shows that the download replaced the default.
    EXPECT_EQ(b->challengerProfileImage()->image()->width(), 32);
}

TEST_F(BannerKindsTest, TheDashboardStripCentresItsTextAndArrow) {
    struct Case {
        int orientation;
        std::string text;
        double width;
    };
    // The same font as the strip's label must use, since the expected positions below are worked
    // out from its text widths.
    const Font font = Font::boldSystem(11);
    // Landscape orientations 3 and 4 make the strip 480 wide and portrait makes it 320. The very
    // long text checks that the content is held to the strip's width.
    for (const Case& c : {Case{3, "3 new challenges", 480}, Case{1, "Friends online", 320},
                          Case{4, std::string(100000, 'W'), 480}}) {
        host.orientation = c.orientation;
        auto strip = GWDashboardNotificationView::notificationWithText(c.text);
        EXPECT_EQ(strip->frame(), Rect(0, 0, c.width, 21));
        const double arrow = strip->arrow()->frame().width();
        EXPECT_EQ(arrow, 10);
        // Text, arrow and a gap of 2 are centred as one block. A text 100 wide gives 100 + 10 + 2
        // = 112, so on 480 it starts at (480 - 112) / 2 = 184 and the arrow at 184 + 112 - 10 =
        // 286. The very long text is held to 480, so it starts at 0 with the arrow at 470.
        const double e = std::min(c.width, std::min(c.width, font.widthOf(strip->label()->text())) + arrow + 2);
        const double x = std::floor((c.width - e) / 2);
        // The label keeps the full strip width from its start; it is not narrowed to its text.
        EXPECT_EQ(strip->label()->frame(), Rect(x, 2, c.width, 21));
        EXPECT_EQ(strip->arrow()->frame().minX(), x + e - arrow);
        EXPECT_EQ(strip->label()->textColor(), Color::white(157.0 / 255));
        EXPECT_EQ(strip->autoresizingMask(), unsigned(FlexibleTopMargin));
    }
    // A text 100 points wide with the 10-point arrow on the 480-point landscape screen sits at 184.
    host.orientation = 3;
    std::string text;
    while (font.widthOf(text + "i") <= 100) text += "i";
    // The value 184 belongs to a width of exactly 100, which repeated letters reach only with some
    // fonts. The cases above check the formula at other widths.
    if (font.widthOf(text) == 100) {
        EXPECT_EQ(GWDashboardNotificationView::notificationWithText(text)->label()->frame().minX(), 184);
    }
}

}  // namespace
}  // namespace gw
