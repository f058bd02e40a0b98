/*
 * Exercises the shared GWImageCache and the GWImageLoader that reads through it. The fixture
 * creates the cache before each test and shuts it down afterwards, so entries do not carry over.
 * Memory warnings are simulated by posting the notification, and the effect is checked right after
 * post returns. Tests that shut the cache down themselves create it again before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/GWImageLoader.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class ImageCacheTest : public test::PlatformTest {
protected:
    // The cache is set up after the platform environment and torn down before it, so it exists
    // only while that environment does.
    void SetUp() override {
        PlatformTest::SetUp();
        GWImageCache::initializeCache();
    }
    void TearDown() override {
        GWImageCache::shutdownCache();
        PlatformTest::TearDown();
    }
    // Dereferences the shared instance, which is null after shutdownCache, so it must not be
    // called until initializeCache has run again.
    GWImageCache& cache() { return *GWImageCache::sharedInstance(); }
};

TEST_F(ImageCacheTest, StoresFetchesReplacesAndPurgesOnMemoryWarning) {
    auto red = Picture::filled(2, 2, Color{1, 0, 0, 1});
    auto blue = Picture::filled(3, 3, Color{0, 0, 1, 1});
    EXPECT_FALSE(cache().fetch("a.png"));
    cache().store(red, "a.png");
    cache().store(red, "http://host/u/1.png");
    EXPECT_EQ(cache().fetch("a.png"), red);
    cache().store(blue, "a.png");
    EXPECT_EQ(cache().fetch("a.png"), blue);
    // Storing blue replaced red under "a.png", leaving two keys: that name and the URL.
    EXPECT_EQ(cache().count(), 2u);

    NotificationCenter::defaultCenter().post(kGWMemoryWarningNotification);
    EXPECT_EQ(cache().count(), 0u);
    EXPECT_FALSE(cache().fetch("a.png"));
}

TEST_F(ImageCacheTest, PurgeUnreferencedKeepsImagesOthersHold) {
    auto held = Picture::filled(1, 1, Color{1, 1, 1, 1});
    cache().store(held, "held");
    // The picture is passed as a temporary, so once store returns the cache alone refers to it,
    // whereas the local variable still holds the other one.
    cache().store(Picture::filled(1, 1, Color{0, 0, 0, 1}), "alone");
    cache().purgeUnreferenced();
    EXPECT_EQ(cache().fetch("held"), held);
    EXPECT_FALSE(cache().fetch("alone"));
}

TEST_F(ImageCacheTest, ShutdownStopsObservingTheMemoryWarning) {
    size_t before = NotificationCenter::defaultCenter().observerCount();
    GWImageCache::shutdownCache();
    EXPECT_EQ(GWImageCache::sharedInstance(), nullptr);
    // The fixture's cache accounts for exactly one observer, so the count must fall by one.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), before - 1);
    NotificationCenter::defaultCenter().post(kGWMemoryWarningNotification);  // nobody left to call
    GWImageCache::initializeCache();
}

TEST_F(ImageCacheTest, LoaderReadsTheBundleOnceThenAgainAfterAMemoryWarning) {
    Ref<Picture> first = GWImageLoader::loadImage("cp01.png");
    ASSERT_TRUE(first);
    EXPECT_GT(first->width(), 0);
    EXPECT_EQ(cache().fetch("cp01.png"), first);
    EXPECT_EQ(GWImageLoader::loadImage("cp01.png"), first);

    NotificationCenter::defaultCenter().post(kGWMemoryWarningNotification);
    Ref<Picture> again = GWImageLoader::loadImage("cp01.png");
    ASSERT_TRUE(again);
    // The variable first keeps the old picture alive, so a newly loaded one cannot reuse its
    // address and compare equal by accident.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->width(), first->width());
}

TEST_F(ImageCacheTest, MissingOrBrokenImagesGiveNullAndCacheNothing) {
    EXPECT_FALSE(GWImageLoader::loadImage("no-such-image.png"));
    EXPECT_FALSE(GWImageLoader::loadImage("cp01"));  // the name must carry its extension
    EXPECT_FALSE(GWImageLoader::loadImage(""));

    // A file of the right name that is not a picture.
    test::TempDir bundle;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(bundle.path() / "broken.png") << "not a png";
    // Copied before the variable is overridden, so that the real bundle directory can be put back
    // below.
    std::string saved = Paths::bundleDir().string();
    ::setenv("GW_BUNDLE_DIR", bundle.path().c_str(), 1);
    EXPECT_FALSE(GWImageLoader::loadImage("broken.png"));
    ::setenv("GW_BUNDLE_DIR", saved.c_str(), 1);
    // None of the four failed loads may leave an entry behind, not even an empty one.
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(ImageCacheTest, LoaderWorksWithoutASharedCache) {
    GWImageCache::shutdownCache();
    Ref<Picture> a = GWImageLoader::loadImage("cp01.png");
    ASSERT_TRUE(a);
    // With no cache to consult, the second call reads the file again and gives a different
    // picture.
    EXPECT_NE(GWImageLoader::loadImage("cp01.png"), a);
    GWImageCache::initializeCache();
}

}  // namespace
}  // namespace gw
