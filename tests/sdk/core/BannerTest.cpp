// The banner dispatcher and the plain banner: who is asked and told, where a banner goes, how it
// slides on the run loop's clock, requests under a banner, and bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/SecureStore.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/banners/GWBannerImages.h"
#include "sdk/core/banners/GWNotificationInputResponse.h"
#include "sdk/core/banners/GWServerNotification.h"
#include "sdk/kernel/OAuthAPI.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "tests/sdk/core/BannerFixture.h"
#include "tests/support/FakeHttpServer.h"

namespace gw {
namespace {

// Counts the ends a request reports; holds nothing of the request.
struct Ends : Object, GWCallbackable {
    void onSuccess(Object* r) { successes++, lastResult = r; }
    void onFailure(Object* r) { failures++, lastResult = r; }
    GWDelegate success() { return GWDelegate(this, &Ends::onSuccess); }
    GWDelegate failure() { return GWDelegate(this, &Ends::onFailure); }
    int successes = 0, failures = 0;
    // A raw pointer, so it doesn't prolong the loader's life. It may dangle once the loader is
    // gone and must not be followed.
    const Object* lastResult = nullptr;  // compared only
};

class BannerTest : public test::BannerScene<test::PlatformTest> {
protected:
    void SetUp() override {
        BannerScene::SetUp();
        // The standard store is shared by the whole process, so credentials left by an earlier
        // test could otherwise find their way into these requests.
        SecureStore::standard().removeAll();
        // An empty resource list is a valid reply, so this path ends in success; the 500 below
        // ends in failure.
        server.reply("/ok.xml", 200, "<resources/>", "application/xml");
        server.reply("/broken.xml", 500, "no");
        api = make<OAuthAPI>(OAuthCredentialConcreteStore::Dictionary{{kOAuthCredentialConsumerKey, "key"},
                                                                      {kOAuthCredentialConsumerSecret, "secret"}},
                             *URL::parse(server.baseUrl()));
    }
    void TearDown() override {
        // Dropped while the host and the run loop are still there; the scene's teardown removes
        // the host first and finishes with the base's own.
        api.reset();
        BannerScene::TearDown();
    }
    Ref<OAuthAPIRequestLoader> request(const std::string& path) {
        // Only creates the loader. The tests never start it themselves:
        // showBackgroundNoticeForLoader has to, with or without a banner. The delegates are bound
        // to the current `ends`, so a test that replaces it must do so before calling this.
        return api->createLoaderForMethod(path, *URL::parse(server.baseUrl()), {}, "GET", ends->success(),
                                          ends->failure());
    }
    // Waits for the request's end (real sockets), then runs what is due now.
    void waitForEnd() {
        // Counts all ends so far, so it returns at once if an earlier request has already ended. A
        // test with two requests on the same `ends` needs its own condition for the second.
        ASSERT_TRUE(loop().runUntil([&] { return ends->successes + ends->failures > 0; }));
        loop().runUntilIdle();
    }
    // The banner's slide offset shown now: its presentation position minus its resting one.
    static Point shownOffset(GWNotificationView* banner) {
        // During a slide the view's own centre already holds the resting place and only the
        // presentation moves. Zero therefore means at rest, and a banner 40 high that comes from
        // the left starts at x = -40.
        Point shown = banner->layer()->presentation().position, rest = banner->center();
        return {shown.x - rest.x, shown.y - rest.y};
    }

    test::FakeHttpServer server;
    Ref<OAuthAPI> api;
    Ref<Ends> ends = make<Ends>();
};

TEST_F(BannerTest, NoticeDataCarriesItsCategoryAndType) {
    auto plain = GWNotificationData::dataWithText("Hi", 4, 2);
    // Leaving out the type gives 0; the foreground maker below sets category 1 on its own.
    auto typeless = GWNotificationData::dataWithText("Hi", 5);
    auto foreground = GWNotificationData::foreGroundDataWithText("Fg");
    EXPECT_EQ(std::make_pair(plain->notificationCategory(), plain->notificationType()), std::make_pair(4, 2));
    EXPECT_EQ(std::make_pair(typeless->notificationCategory(), typeless->notificationType()), std::make_pair(5, 0));
    EXPECT_EQ(std::make_pair(foreground->notificationCategory(), foreground->notificationType()), std::make_pair(1, 0));
    EXPECT_TRUE(plain->imageName().empty());
    EXPECT_EQ(plain->notificationUserData(), nullptr);
}

TEST_F(BannerTest, AGameThatRefusesEveryNoticeSeesEachOnceAndItsRequestsStillRun) {
    delegate.allow = false;
    host.delegate = &delegate;
    GWNotification& n = GWNotification::sharedInstance();
    n.showBackgroundNotice(GWNotificationData::dataWithText("Score posted", 4, 4).get(), "");
    // Even without a challenge or achievement the delegate is given a notice with text, so the
    // game can tell the kinds apart when it is asked.
    n.showChallengeNotice(nullptr);
    n.showAchievementNotice(nullptr, 100);
    // This local hides the fixture's server of the same name; request() below still uses the
    // fixture's.
    auto server = make<GWServerNotification>();
    server->setText("From the server");
    n.showServerNotification(server.get());
    // Refusing the notice must stop only the banner. The request itself still has to be started
    // and to report its end to the caller.
    n.showBackgroundNoticeForLoader(request("ok.xml"), GWNotificationData::dataWithText("Uploading", 4, 4).get());
    waitForEnd();
    loop().advance(5);

    EXPECT_TRUE(banners().empty());
    // The exact list matters: one question and one refusal for each notice, in the order they were
    // posted, and no "willShow" anywhere.
    EXPECT_EQ(delegate.log, (std::vector<std::string>{
                                "allowed?:Score posted", "refused:Score posted",
                                "allowed?:New Challenge!", "refused:New Challenge!",
                                "allowed?:Achievement Unlocked!", "refused:Achievement Unlocked!",
                                "allowed?:From the server", "refused:From the server",
                                "allowed?:Uploading", "refused:Uploading"}));
    EXPECT_EQ(ends->successes, 1);
}

TEST_F(BannerTest, TheDispatcherAsksTellsOrStaysSilentAsTheSdkStands) {
    host.delegate = &delegate;
    GWNotification& n = GWNotification::sharedInstance();
    auto notice = GWNotificationData::dataWithText("Hello", 4, 4);

    // The hub is open: dropped without asking.
    host.hubOpen = true;
    n.showBackgroundNotice(notice.get(), "");
    EXPECT_TRUE(delegate.log.empty());
    host.hubOpen = false;

    // Switched off: refused without asking the game.
    host.disabled = true;
    n.showBackgroundNotice(notice.get(), "");
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"refused:Hello"}));
    host.disabled = false;
    delegate.log.clear();

    // No window: neither shown nor reported as refused.
    host.noWindow = true;
    n.showBackgroundNotice(notice.get(), "");
    // The game is asked before the window is looked up, which is why the question is logged
    // although nothing follows it.
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"allowed?:Hello"}));
    host.noWindow = false;
    delegate.log.clear();

    // Allowed: the game hears it will show, and it shows on the next turn.
    n.showBackgroundNotice(notice.get(), "");
    // The delegate hears this inside the call itself, while the view is added only on a later turn
    // of the loop. That is why the list of banners is still empty just after.
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"allowed?:Hello", "willShow:Hello"}));
    EXPECT_TRUE(banners().empty());
    loop().runUntilIdle();
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(onlyBanner()->notice()->text(), "Hello");
}

TEST_F(BannerTest, WithoutADelegateOrOneThatHasNoSayEveryNoticeShows) {
    struct Silent : GWNotificationDelegate {} silent;  // implements nothing
    // A missing delegate and one that doesn't claim the question must both count as consent. The
    // casts give the two list entries one common type.
    for (GWNotificationDelegate* d : {static_cast<GWNotificationDelegate*>(nullptr), static_cast<GWNotificationDelegate*>(&silent)}) {
        host.delegate = d;
        EXPECT_TRUE(GWNotification::sharedInstance().allowNotice(GWNotificationData::dataWithText("x", 1).get()));
    }
}

TEST_F(BannerTest, TheDefaultNoticeShowsOnceAndIsClearedEitherWay) {
    host.delegate = &delegate;
    GWNotification& n = GWNotification::sharedInstance();
    n.showDefaultNotice();  // nothing set: only clears
    EXPECT_TRUE(delegate.log.empty());
    EXPECT_EQ(n.defaultBackgroundNotice(), nullptr);

    // The status is itself the name of a picture, which is why the checks below load an image by
    // it.
    n.setDefaultBackgroundNotice(GWNotificationData::dataWithText("Saved", 4, 4), GWNotificationStatusFailure);
    n.showDefaultNotice();
    // Cleared within the call and not when the banner appears, so the second showDefaultNotice()
    // before the loop runs finds nothing and adds no second banner.
    EXPECT_EQ(n.defaultBackgroundNotice(), nullptr);
    EXPECT_TRUE(n.defaultStatus().empty());
    n.showDefaultNotice();
    loop().runUntilIdle();
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_FALSE(onlyBanner()->statusIndicator()->isHidden());
    EXPECT_EQ(onlyBanner()->statusIndicator()->image(), GWImageLoader::loadImage(GWNotificationStatusFailure).get());
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"allowed?:Saved", "willShow:Saved"}));
}

TEST_F(BannerTest, ABannerSlidesInStaysAndSlidesOutOnTheClock) {
    GWNotification::sharedInstance().showBackgroundNotice(GWNotificationData::dataWithText("Hi", 4).get(), "");
    loop().runUntilIdle();
    // A plain pointer into the window's list of subviews. It is good only while the banner is up
    // and must not be used after the last advance below.
    GWNotificationView* banner = onlyBanner();
    ASSERT_TRUE(banner);
    // Bottom left in landscape: the banner lies along the window's left edge, turned a quarter, and
    // slides in from beyond it (the bottom of the screen the player sees).
    const double h = banner->bounds().height();
    EXPECT_TRUE(banner->isPresenting());
    // No time has passed on the loop's clock yet, so the banner stands at the very start of its
    // slide, one full height away from its place.
    EXPECT_EQ(shownOffset(banner).x, -h);
    loop().advance(0.125);
    EXPECT_GT(shownOffset(banner).x, -h / 2);  // eased out: more than half way at half time
    EXPECT_LT(shownOffset(banner).x, 0);
    // Brings the clock to 0.251 s, just past the 0.25 s slide, so the end of the animation has
    // come due.
    loop().advance(0.126);
    EXPECT_FALSE(banner->isPresenting());
    EXPECT_EQ(shownOffset(banner).x, 0);
    loop().advance(1.99);  // 2.241 s: still at rest
    EXPECT_EQ(shownOffset(banner).x, 0);
    // The rest lasts 2 s, so leaving starts at 2.25 s and takes 0.5 s. The clock now stands in the
    // middle of that, and the banner is still in the window.
    loop().advance(0.26);  // 2.501 s: half way out
    EXPECT_LT(shownOffset(banner).x, 0);
    EXPECT_GT(shownOffset(banner).x, -h);
    EXPECT_EQ(banners().size(), 1u);
    // Leaving ends at 2.75 s, and the banner removes itself then.
    loop().advance(0.25);  // 2.751 s: gone
    EXPECT_TRUE(banners().empty());
}

TEST_F(BannerTest, BannersThatArriveTogetherEachShowAndLeaveOnTheirOwn) {
    GWNotification& n = GWNotification::sharedInstance();
    n.showBackgroundNotice(GWNotificationData::dataWithText("First", 4).get(), "");
    n.showBackgroundNotice(GWNotificationData::dataWithText("Second", 4).get(), "");
    loop().runUntilIdle();
    // Puts the third banner a second behind the first two, so that their ends can be told apart.
    loop().advance(1.0);
    n.showBackgroundNotice(GWNotificationData::dataWithText("Third", 4).get(), "");
    loop().runUntilIdle();
    auto shown = banners();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->notice()->text(), "First");
    EXPECT_EQ(shown[2]->notice()->text(), "Third");
    EXPECT_EQ(shown[0]->frame(), shown[1]->frame());  // no queue: they overlap, the newest on top
    for (GWNotificationView* banner : shown) EXPECT_FALSE(banner->isHidden());
    // The first two are now 2.76 s old and past their 2.75 s, while the third is 1.76 s old and
    // still at rest.
    loop().advance(1.76);  // 2.76 s: the first two are gone
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(onlyBanner()->notice()->text(), "Third");
    // Now the third has reached 2.76 s as well.
    loop().advance(1.0);
    EXPECT_TRUE(banners().empty());
}

TEST_F(BannerTest, ARequestUnderABannerShowsItWhenItEndsWithItsOutcome) {
    struct Case {
        const char* path;
        bool failed;
    };
    for (Case c : {Case{"ok.xml", false}, Case{"broken.xml", true}}) {
        SCOPED_TRACE(c.path);
        // A fresh counter for each case: with the old one waitForEnd() would return at once on the
        // previous request's end. It must come before request(), which binds the delegates to it.
        ends = make<Ends>();
        Ref<OAuthAPIRequestLoader> loader = request(c.path);
        GWNotification::sharedInstance().showBackgroundNoticeForLoader(loader,
                                                                       GWNotificationData::dataWithText("Sending", 4).get());
        loop().runUntilIdle();
        // Loopback may already have answered; either way the banner shows exactly when the request ends.
        EXPECT_EQ(banners().empty(), ends->successes + ends->failures == 0);
        waitForEnd();
        EXPECT_EQ(ends->successes, c.failed ? 0 : 1);
        EXPECT_EQ(ends->failures, c.failed ? 1 : 0);
        EXPECT_EQ(ends->lastResult, loader.get());  // the caller's delegate receives the loader, as without a banner
        GWNotificationView* banner = onlyBanner();
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->notice()->text(), "Sending");
        // Only a failure has a status picture to show; after a success the indicator stays hidden.
        EXPECT_EQ(banner->statusIndicator()->isHidden(), !c.failed);
        if (c.failed) {
            EXPECT_EQ(banner->statusIndicator()->image(), GWImageLoader::loadImage(GWNotificationStatusFailure).get());
        }
        loop().advance(3);
        EXPECT_TRUE(banners().empty());
        // The loader's delegates hold the banner; let go of both.
        loader->getOnSuccess() = GWDelegate();
        loader->getOnFailure() = GWDelegate();
    }
}

TEST_F(BannerTest, ARequestWithoutAWindowOrNoticeRunsWithoutABanner) {
    host.delegate = &delegate;
    host.noWindow = true;
    GWNotification::sharedInstance().showBackgroundNoticeForLoader(request("ok.xml"),
                                                                   GWNotificationData::dataWithText("Quiet", 4).get());
    // Only the banner needs a window. The game was asked, the banner then found nowhere to go, and
    // the request runs on alone.
    waitForEnd();
    host.noWindow = false;
    // Without a notice there is nothing to ask the game about, so the log below still holds only
    // the first question.
    GWNotification::sharedInstance().showBackgroundNoticeForLoader(request("ok.xml"), nullptr);
    // waitForEnd() would return at once here because the first success is already counted, so this
    // waits for the second.
    ASSERT_TRUE(loop().runUntil([&] { return ends->successes == 2; }));
    loop().runUntilIdle();
    EXPECT_TRUE(banners().empty());
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"allowed?:Quiet"}));
}

TEST_F(BannerTest, TheBackgroundFollowsTheScreenAndPosition) {
    struct Case {
        bool large;
        int position;
        const char* name;
    };
    // On the small screen only top or bottom matters: 0 and 2 are top, 1 and 3 are bottom. The
    // large screen has a picture for each corner, and a position outside 0 to 3, such as 7, falls
    // back to the bottom left.
    for (Case c : {Case{false, 0, "GWNotificationBackgroundIPhoneTop.png"}, Case{false, 2, "GWNotificationBackgroundIPhoneTop.png"},
                   Case{false, 1, "GWNotificationBackgroundIPhoneBottom.png"}, Case{false, 3, "GWNotificationBackgroundIPhoneBottom.png"},
                   Case{true, 0, "GWNotificationBackgroundIPadTopLeft.png"}, Case{true, 2, "GWNotificationBackgroundIPadTopRight.png"},
                   Case{true, 3, "GWNotificationBackgroundIPadBottomRight.png"}, Case{true, 1, "GWNotificationBackgroundIPadBottomLeft.png"},
                   Case{true, 7, "GWNotificationBackgroundIPadBottomLeft.png"}}) {
        host.large = c.large;
        host.position = c.position;
        EXPECT_EQ(GWNotificationView::_getBackgroundImageName(), c.name) << c.large << " " << c.position;
    }
}

// Placement: a banner shown in a plain view of the given bounds, read back after it came to rest.
struct Placement {
    bool large;
    // Positions are 0 top left, 1 bottom left, 2 top right and 3 bottom right, as the player sees
    // the screen. Orientation 1 is upright, 2 upside down, and 3 and 4 are the two landscapes.
    int position, orientation;
    Size parent;
    // The turn is checked by its four matrix values. The translation is checked only together with
    // the centre, since it is their sum that places the banner.
    AffineTransform transform;
    Point center;      // where the banner rests in the parent
    double width;      // the banner's own width
    Point innerShift;  // of the inner view
};

TEST_F(BannerTest, ABannerIsPlacedAndTurnedForEveryScreenPositionAndOrientation) {
    const double bh = 40, sw = 20, sh = 20;
    // Both sides are non-zero because the bar's thickness is its width in a view that is turned a
    // quarter and its height in an upright one. Only banners at the top move to make room for it.
    host.statusBar = {sw, sh};
    const Size portrait{320, 480}, landscape{480, 320}, pad{768, 1024};
    // Quarter turns: the first sends the banner's x axis down the parent's y axis, the second
    // sends it up.
    const AffineTransform right{0, 1, -1, 0, 0, 0}, left{0, -1, 1, 0, 0, 0};
    // The matrix is passed by value, so setting the translation on it leaves `right` and `left`
    // unchanged for the other rows.
    auto turned = [](AffineTransform t, double tx, double ty) { return t.tx = tx, t.ty = ty, t; };
    const AffineTransform half = AffineTransform::rotation(M_PI);
    // In the first row a banner 40 high rests at x = 320 - 20 - 20 = 280, half its height plus the
    // bar in from the right edge, and at y = 240, halfway down. Upside down at the top, the centre
    // is at y = 480 - 40 - 20 + 20 = 440, which is 40 from the parent's lower edge.
    std::vector<Placement> cases = {
        // Portrait bounds while the dashboard is in landscape: a quarter turn.
        {false, 0, 3, portrait, turned(right, 320 - bh / 2 - sw, 240), {320 - bh / 2 - sw, 240}, 480, {-2, 0}},
        {false, 0, 4, portrait, turned(left, sw + bh / 2, 240), {sw + bh / 2, 240}, 480, {2, 0}},
        {false, 1, 3, portrait, turned(right, bh / 2, 240), {bh / 2, 240}, 480, {2, 0}},
        {false, 1, 4, portrait, turned(left, 320 - bh / 2, 240), {320 - bh / 2, 240}, 480, {-2, 0}},
        {true, 2, 3, pad, turned(right, 768 - bh / 2 - sw, 1024 - 240), {768 - bh / 2 - sw, 1024 - 240}, 480, {-2, 0}},
        {true, 3, 4, pad, turned(left, 768 - bh / 2, 240), {768 - bh / 2, 240}, 480, {-2, 0}},
        {true, 0, 4, pad, turned(left, sw + bh / 2, 1024 - 240), {sw + bh / 2, 1024 - 240}, 480, {2, 0}},
        // The small screen's right-hand positions in a turned view keep no transform.
        {false, 2, 3, portrait, AffineTransform::identity(), {0, 0}, 480, {0, 0}},
        // Bounds that follow the dashboard.
        {false, 0, 1, portrait, AffineTransform::identity(), {160, sh + bh / 2}, 320, {0, -2}},
        {false, 1, 1, portrait, AffineTransform::identity(), {160, 480 - bh / 2}, 320, {0, 2}},
        {false, 0, 3, landscape, AffineTransform::identity(), {240, sh + bh / 2}, 480, {0, -2}},
        {false, 0, 2, portrait, half, {160, 480 - bh - sh + bh / 2}, 320, {0, 2}},
        {false, 1, 2, portrait, half, {160, bh / 2}, 320, {0, -2}},
        {true, 2, 1, pad, AffineTransform::identity(), {768 - 240, sh + bh / 2}, 480, {0, -2}},
        {true, 3, 1, pad, AffineTransform::identity(), {768 - 240, 1024 - bh / 2}, 480, {0, 2}},
        {true, 0, 2, pad, half, {768 - 240, 1024 - bh - sh + bh / 2}, 480, {0, 2}},
        {true, 3, 2, pad, half, {240, bh / 2}, 480, {0, -2}},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(testing::Message() << "large " << c.large << " position " << c.position << " orientation "
                                        << c.orientation << " parent " << c.parent.width);
        // The host is set before the banner is made, since size, position and orientation all come
        // from it. Whether the banner turns a quarter depends on the parent too: portrait bounds
        // with a landscape dashboard need it, while landscape bounds do not.
        host.large = c.large;
        host.position = c.position;
        host.orientation = c.orientation;
        auto parent = make<View>(Rect(0, 0, c.parent.width, c.parent.height));
        // Goes straight to the view and past the dispatcher, so no delegate is asked and the
        // banner lands in this parent and not in the window.
        GWNotificationView::showNotificationWithText("Placed", "", "", parent.get());
        loop().runUntilIdle();
        auto shown = banners(parent.get());
        ASSERT_EQ(shown.size(), 1u);
        GWNotificationView* b = shown[0];
        AffineTransform t = b->transform();
        // Compared with a tolerance because a rotation by pi leaves tiny remainders where exact
        // zeros would be.
        EXPECT_NEAR(t.a, c.transform.a, 1e-9);
        EXPECT_NEAR(t.b, c.transform.b, 1e-9);
        EXPECT_NEAR(t.c, c.transform.c, 1e-9);
        EXPECT_NEAR(t.d, c.transform.d, 1e-9);
        // The banner rests where its translation and centre together put it.
        EXPECT_NEAR(b->center().x + t.tx, c.center.x, 1e-9);
        EXPECT_NEAR(b->center().y + t.ty, c.center.y, 1e-9);
        // The bounds are read and not the frame, because a quarter turn swaps the frame's sides: a
        // banner 480 wide then has a frame 480 high.
        EXPECT_EQ(b->bounds().width(), c.width);
        EXPECT_EQ(b->viewToMove()->frame().origin.x, c.innerShift.x);
        EXPECT_EQ(b->viewToMove()->frame().origin.y, c.innerShift.y);
        loop().advance(3);
        EXPECT_TRUE(banners(parent.get()).empty());
    }
}

TEST_F(BannerTest, BannersSlideFromTheEdgeTheyRestAgainst) {
    struct Case {
        int position, orientation;
        Size parent;
        Point offset;  // in units of the banner's height
    };
    const Size portrait{320, 480}, landscape{480, 320};
    // The offset is in the parent's coordinates. Bottom in orientation 3 lies along the left edge
    // of a portrait parent, so a banner 40 high starts at x = -40. Top in orientation 2 lies along
    // the lower edge and starts at y = +40. With landscape bounds, top is simply the upper edge
    // again.
    for (Case c : {Case{1, 3, portrait, {-1, 0}}, Case{0, 3, portrait, {1, 0}}, Case{1, 4, portrait, {1, 0}},
                   Case{0, 1, portrait, {0, -1}}, Case{1, 1, portrait, {0, 1}}, Case{0, 2, portrait, {0, 1}},
                   Case{0, 3, landscape, {0, -1}}}) {
        SCOPED_TRACE(testing::Message() << c.position << "/" << c.orientation);
        host.position = c.position;
        host.orientation = c.orientation;
        auto parent = make<View>(Rect(0, 0, c.parent.width, c.parent.height));
        GWNotificationView::showNotificationWithText("Slide", "", "", parent.get());
        loop().runUntilIdle();
        auto shown = banners(parent.get());
        ASSERT_EQ(shown.size(), 1u);
        const double h = shown[0]->bounds().height();
        // Exact equality holds because the clock hasn't moved since the banner appeared, so no
        // easing has been applied yet.
        EXPECT_EQ(shownOffset(shown[0]).x, c.offset.x * h);
        EXPECT_EQ(shownOffset(shown[0]).y, c.offset.y * h);
        loop().advance(3);
    }
}

TEST_F(BannerTest, BadTextsAndPictureNamesAreShownSafely) {
    GWNotification& n = GWNotification::sharedInstance();
    auto empty = GWNotificationData::dataWithText("", 4);
    empty->setImageName("NoSuchPicture.png");
    // 4 << 20 is 4,194,304 bytes, far more than a banner keeps.
    std::string huge(4 << 20, 'x');
    // The sign takes three bytes and starts on the last byte that fits. Cutting exactly at the
    // limit would leave a broken character, so the whole sign has to go and the kept text is one
    // byte shorter than the limit.
    huge.replace(GWNotificationView::kMaxTextBytes - 1, 3, "\xE2\x82\xAC");  // a euro sign across the cut
    auto big = GWNotificationData::dataWithText(huge, 4);
    big->setImageName("../../etc/passwd");
    // If this text were ever used as a format, "%s" and "%n" would read and write through
    // arguments that don't exist. It has to come out unchanged, double percent sign included.
    auto formatted = GWNotificationData::dataWithText("100%s %n %d%%", 4);
    // The list holds plain pointers; the three locals above keep the notices alive through the
    // loop.
    for (auto* d : {empty.get(), big.get(), formatted.get()}) n.showBackgroundNotice(d, "NoSuchStatus.png");
    loop().runUntilIdle();
    auto shown = banners();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->notice()->text(), "");
    EXPECT_EQ(shown[0]->notificationImage()->image(), nullptr);  // the default picture: none
    EXPECT_EQ(shown[1]->notice()->text(), std::string(GWNotificationView::kMaxTextBytes - 1, 'x'));
    EXPECT_EQ(shown[1]->notificationImage()->image(), nullptr);
    EXPECT_EQ(shown[2]->notice()->text(), "100%s %n %d%%");
    // An unknown status name leaves the indicator without an image and doesn't stop the banner.
    for (auto* b : shown) EXPECT_EQ(b->statusIndicator()->image(), nullptr);
    loop().advance(3);
    EXPECT_TRUE(banners().empty());
}

TEST_F(BannerTest, ATextWithoutAPictureTakesThePicturesPlace) {
    auto withPicture = GWNotificationData::dataWithText("Score", 4);
    withPicture->setImageName(GWBannerImages::kHighScoreIcon);
    GWNotification::sharedInstance().showBackgroundNotice(withPicture.get(), "");
    // Both are posted before the loop runs and appear in that order, so index 0 is the banner with
    // the picture.
    GWNotification::sharedInstance().showBackgroundNotice(GWNotificationData::dataWithText("Plain", 4).get(), "");
    loop().runUntilIdle();
    auto shown = banners();
    ASSERT_EQ(shown.size(), 2u);
    const double pictureWidth = shown[0]->notificationImage()->frame().width();
    EXPECT_EQ(shown[0]->notificationImage()->image(), GWImageLoader::loadImage(GWBannerImages::kHighScoreIcon).get());
    // The text starts earlier by the picture's width and grows by the same amount, so its right
    // end stays put. If the picture is 30 wide and the text beside it runs from 40 to 240, the
    // text alone runs from 10 to 240.
    EXPECT_EQ(shown[1]->notice()->frame().minX(), shown[0]->notice()->frame().minX() - pictureWidth);
    EXPECT_EQ(shown[1]->notice()->frame().width(), shown[0]->notice()->frame().width() + pictureWidth);
}

TEST_F(BannerTest, ServerNoticesInRepliesBecomeBanners) {
    host.delegate = &delegate;
    auto doc = GWXmlDocument::xmlDocumentWithString(
        "<resources><server_notification><text>Welcome back</text><detail>3 new challenges</detail>"
        "<score>12</score></server_notification></resources>");
    // The notice is taken out of the list and handed to the dispatcher while the reply is read, so
    // the list is empty although the element was there. The game is asked about it as about any
    // other notice.
    EXPECT_EQ(GWResource::resourcesFromXml(doc.get(), nullptr)->count(), 0u);
    loop().runUntilIdle();
    auto shown = banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"allowed?:Welcome back", "willShow:Welcome back"}));
}

TEST_F(BannerTest, EveryPictureTheBannersNameIsInTheBundle) {
    // The name is printed on failure, so a missing picture can be found without stepping through
    // the list.
    for (const char* name : GWBannerImages::kAll) EXPECT_TRUE(GWImageLoader::loadImage(name)) << name;
    EXPECT_TRUE(GWImageLoader::loadImage(GWNotificationStatusFailure));
}

// A page the dashboard could open, counting how many were made.
struct LeaderboardsPage : ViewController {
    LeaderboardsPage() { ++made; }
    // Shared by all instances and kept between tests, so the test that counts has to reset it
    // first.
    static inline int made = 0;
};
// Registered under the full class name, while the tests below ask for "Leaderboards". The lookup
// therefore has to add "GW" in front and "Controller" behind.
ClassRegistrar<LeaderboardsPage> leaderboardsPage("GWLeaderboardsController");

TEST_F(BannerTest, TappedNoticesOpenTheDashboardPushAPageOrCallTheirTarget) {
    LeaderboardsPage::made = 0;
    auto open = GWInputResponseOpenDashboard::initWithTab("Scores", "Leaderboards");
    open->respondToInput();
    open->respondToInput();
    EXPECT_EQ(LeaderboardsPage::made, 1);  // made once, however often it responds
    // Each response launches the dashboard again, but both launches carry the same page.
    ASSERT_EQ(host.launches.size(), 2u);
    EXPECT_EQ(host.launches[1].tab, "Scores");
    ASSERT_EQ(host.launches[1].controllers.size(), 1u);
    EXPECT_EQ(host.launches[1].controllers[0].get(), open->startingController());
    // An unknown page doesn't stop the launch: the dashboard still opens on the tab, with no
    // controllers to put on it.
    GWInputResponseOpenDashboard::initWithTab("Home", "NoSuchPage")->respondToInput();
    EXPECT_TRUE(host.launches.back().controllers.empty());

    auto nav = make<NavigationController>(make<ViewController>());
    GWInputResponsePushController::responseWithControllerName("Leaderboards", nav.get(), false)->respondToInput();
    EXPECT_TRUE(dynamic_cast<LeaderboardsPage*>(nav->topViewController()));
    // The last argument chooses how the page appears: true presents it modally over the navigation
    // controller, false pushes it on the stack.
    GWInputResponsePushController::responseWithControllerName("Leaderboards", nav.get(), true)->respondToInput();
    EXPECT_TRUE(dynamic_cast<LeaderboardsPage*>(nav->modalViewController()));
    GWInputResponsePushController::responseWithControllerName("NoSuchPage", nav.get(), false)->respondToInput();
    // One page from the dashboard response, one pushed and one modal. The unknown name made none.
    EXPECT_EQ(LeaderboardsPage::made, 3);

    auto target = make<Ends>();
    // The function receives its target as a plain Object. The cast down is valid only because the
    // target passed next to it really is an Ends.
    GWInputResponsePerformSelector::responseWithSelector([](Object* t) { static_cast<Ends*>(t)->successes++; },
                                                         target.get())
        ->respondToInput();
    EXPECT_EQ(target->successes, 1);
}

}  // namespace
}  // namespace gw
