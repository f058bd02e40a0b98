// The image view: the cache first, downloads by absolute URL or server path with the spinner or the
// default image meanwhile, the 1/30 s cross-fade, undecodable replies, and the frame and Plaza badge.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/foundation/Paths.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "tests/sdk/ui/DashboardTest.h"
#include "tests/support/FakeHttpServer.h"

namespace gw {
namespace {

class Recorder : public Object, public GWCallbackable {
public:
    int calls = 0;
    void done() { ++calls; }
};

std::string pngBytes() {
    std::ifstream in(Paths::bundleResourcePath("GWNavBar.png", ""), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A host whose provider's services talk to the loopback server.
class ServerHost : public test::TestHost {
public:
    GWPointer<GWHttpService> createHttpService() override { return new GWHttpService(base, false); }
    std::string base;
};

class ImageViewTest : public test::DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        serverHost.base = server.baseUrl();
        GWDashboardHost::install(&serverHost);
        view = make<GWImageView>(Rect(0, 0, 48, 48));
        view->setImageDownloadFinishedDelegate(GWDelegate(recorder.get(), &Recorder::done));
        view->shouldShowLoadingIndicator = true;
        view->crossFadeDuration = 0.25;
    }
    void TearDown() override {
        if (view) view.reset();
        DashboardTest::TearDown();
    }
    bool waitForDownload() {
        return loop().runUntil([&] { return !view->isDownloading(); });
    }

    test::FakeHttpServer server;
    ServerHost serverHost;
    Ref<Recorder> recorder = make<Recorder>();
    Ref<GWImageView> view;
};

TEST_F(ImageViewTest, ACachedImageShowsAtOnceWithoutARequest) {
    Ref<Picture> cached = Picture::filled(4, 4, Color::white(1));
    GWImageCache::sharedInstance()->store(cached, "http://example.invalid/a.png");
    view->setImageUrl("http://example.invalid/a.png");
    EXPECT_EQ(view->image(), cached.get());
    EXPECT_EQ(recorder->calls, 1);
    EXPECT_FALSE(view->isDownloading());

    // An empty URL with a default image shows the default and asks nothing.
    Ref<Picture> fallback = Picture::filled(4, 4, Color::black());
    view->setDefaultImage(fallback);
    view->setImageUrl("");
    EXPECT_EQ(view->image(), fallback.get());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ImageViewTest, ADownloadShowsTheSpinnerThenCrossFadesIn) {
    server.reply("/pictures/me.png", 200, pngBytes(), "image/png");
    view->setImageUrl(server.baseUrl() + "pictures/me.png");
    ASSERT_TRUE(view->loadingView());
    ASSERT_TRUE(waitForDownload());
    ASSERT_TRUE(view->imageFadingIn());
    EXPECT_EQ(recorder->calls, 1);
    EXPECT_TRUE(GWImageCache::sharedInstance()->fetch(server.baseUrl() + "pictures/me.png"));

    loop().advance(1.0 / 30.0);
    EXPECT_NEAR(view->fadingImageAlpha(), (1.0 / 30.0) / 0.25, 1e-9);
    EXPECT_FALSE(view->image());
    loop().advance(0.25);
    EXPECT_FALSE(view->imageFadingIn());
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->width(), 11);
    EXPECT_FALSE(view->loadingView());
    EXPECT_TRUE(view->imageFrame());  // a shown image wears the frame
}

TEST_F(ImageViewTest, APathIsFetchedFromTheServerAndAnUndecodableReplyShowsTheDefault) {
    Ref<Picture> fallback = Picture::filled(4, 4, Color::black());
    view->setDefaultImage(fallback);
    server.reply("/users/7/picture", 200, "not a picture", "image/png");
    view->setImageUrl("users/7/picture");
    EXPECT_FALSE(view->loadingView());  // the default shows instead of the spinner
    ASSERT_TRUE(waitForDownload());
    EXPECT_EQ(server.requests().at(0).path, "/users/7/picture");
    EXPECT_EQ(recorder->calls, 1);
    loop().advance(0.5);
    EXPECT_EQ(view->image(), fallback.get());
}

TEST_F(ImageViewTest, ANewUrlDuringAFadeStartsANewFade) {
    Ref<Picture> first = Picture::filled(4, 4, Color::white(1)), second = Picture::filled(4, 4, Color::black());
    GWImageCache::sharedInstance()->store(first, "http://a.invalid/1");
    GWImageCache::sharedInstance()->store(second, "http://a.invalid/2");
    view->setImageUrl("http://a.invalid/1", true);
    loop().advance(2.0 / 30.0);
    view->setImageUrl("http://a.invalid/2", true);
    EXPECT_EQ(view->imageFadingIn(), second.get());
    EXPECT_EQ(view->fadingImageAlpha(), 0);
    loop().advance(0.3);
    EXPECT_EQ(view->image(), second.get());
    EXPECT_EQ(loop().timerCount(), 0u);  // the old timer stopped itself

    // A view that goes while two fades run stops both.
    view->setImageUrl("http://a.invalid/1", true);
    view->setImageUrl("http://a.invalid/2", true);
    view.reset();
    loop().advance(0.5);
    EXPECT_EQ(loop().timerCount(), 0u);
}

TEST_F(ImageViewTest, FrameAndBadgeAppearOnlyWhereTheyFit) {
    Ref<Picture> picture = Picture::filled(4, 4, Color::white(1));
    view->setUsePlazaOverlay(true);
    view->setImage(picture);
    EXPECT_TRUE(view->imageFrame());
    EXPECT_TRUE(view->plazaOverlay());
    view->setUseSharpCorners(true);
    EXPECT_FALSE(view->imageFrame());

    auto small = make<GWImageView>(Rect(0, 0, 30, 48));
    small->setUsePlazaOverlay(true);
    small->setImage(picture);
    EXPECT_FALSE(small->plazaOverlay());
    small->setImage(nullptr);
    EXPECT_FALSE(small->imageFrame());  // no image, no frame
}

// The clip in pixels: the rounded corners cut the picture; a path of its own (a circle here) cuts it
// whatever the view's size; sharp corners cut nothing; dropping the path gives the rounded corners back.
TEST_F(ImageViewTest, PicturesAreClippedToTheViewsRoundedCornersOrAPathOfItsOwn) {
    view->shouldScaleImageToFillRect = true;
    view->setImage(Picture::filled(4, 4, Color::white(1)));
    auto shown = [&](int x, int y) {
        Canvas canvas(48, 48);
        GraphicsContext ctx(canvas);
        view->draw(ctx, view->bounds());
        return canvas.colorAt(x, y).a > 0.5;
    };
    EXPECT_FALSE(shown(0, 0));   // a rounded corner
    EXPECT_TRUE(shown(6, 6));
    auto circle = make<Path>();
    circle->addArc(24, 24, 10, 0, 6.283185307179586, false);
    view->setCustomClippingPath(circle);
    view->setFrame(Rect(0, 0, 48, 48));  // a new frame keeps the path
    EXPECT_FALSE(shown(6, 6));
    EXPECT_TRUE(shown(24, 24));
    view->setUseSharpCorners(true);
    EXPECT_FALSE(shown(6, 6));
    view->setCustomClippingPath(nullptr);
    EXPECT_TRUE(shown(0, 0));
    view->setUseSharpCorners(false);
    EXPECT_FALSE(shown(0, 0));
}

}  // namespace
}  // namespace gw
