// The facade's image downloads against loopback servers: the cache answers at once, an address goes
// through a service of its own, a path through the game server's, and a holder runs one download.
#include <gtest/gtest.h>

#include "platform/ui/Picture.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/gameweave/GameweaveImages.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "tests/sdk/gameweave/FacadeSupport.h"
#include "tests/sdk/kernel/HttpTestSupport.h"
#include "tests/support/FakeHttpServer.h"

namespace gw::testing {
namespace {

// Each test starts the SDK, waits for the login and then asks GameweaveImages for pictures through
// holders of its own, a service and an observer, which one call fills and the next reuses.
// Outcomes land in a call recorder while the run loop turns, so the tests wait on the recorder or
// on the picture server's request count before they check.
class FacadeImagesTest : public FacadeFixture {};

std::string bytesOf(Object* delivered) {
    auto* data = dynamic_cast<GWDownloadedData*>(delivered);
    return data ? std::string(data->bytes.begin(), data->bytes.end()) : std::string("<none>");
}

TEST_F(FacadeImagesTest, TheCacheAnswersAtOnceAndAnAddressIsFetchedThroughItsOwnService) {
    test::FakeHttpServer pictures;
    pictures.reply("/p.png", 200, "picture bytes", "image/png");
    GameweaveUserOptions::setUserApprovedWeave();
    start();
    waitForLogins();
    auto rec = make<test::CallRecorder>();
    GWPointer<GWHttpService> service;
    GWPointer<GWImageViewHttpServiceObserver> observer;
    Ref<Picture> cached;

    const std::string url = pictures.baseUrl() + "p.png";
    GWImageCache::sharedInstance()->store(Picture::filled(2, 2, Color::rgb(1, 0, 0)), "http://cached/one.png");
    EXPECT_FALSE(GameweaveImages::getImageFromUrl("http://cached/one.png", cached, service, observer, rec->success(),
                                                  rec->failure()));
    EXPECT_TRUE(cached);
    // A hit makes no service and hands back no handle, so the holder stays empty and the recorder
    // hears nothing.
    EXPECT_FALSE(service);
    EXPECT_EQ(pictures.requestCount(), 0u);

    Ref<GWRequestHandle> handle =
        GameweaveImages::getImageFromUrl(url, cached, service, observer, rec->success(), rec->failure());
    EXPECT_TRUE(handle);
    // The holder still had the picture from the hit above; a miss empties it.
    EXPECT_FALSE(cached);
    ASSERT_TRUE(service);
    // The url is already a whole address, so its service has no base to put before it.
    EXPECT_EQ(service->getBaseUrl(), "");
    ASSERT_TRUE(loop().runUntil([&] { return rec->calls() == 1; }));
    ASSERT_EQ(rec->successes.size(), 1u);
    EXPECT_EQ(bytesOf(rec->successes[0].get()), "picture bytes");
}

TEST_F(FacadeImagesTest, APathGoesThroughTheGameServerAndAHolderRunsOneDownload) {
    test::FakeHttpServer pictures;
    // Holding the answer keeps the first download under way when the second begins.
    pictures.hold("/slow.png");
    GameweaveUserOptions::setUserApprovedWeave();
    start();
    waitForLogins();
    auto rec = make<test::CallRecorder>();
    GWPointer<GWHttpService> service;
    GWPointer<GWImageViewHttpServiceObserver> observer;

    GameweaveImages::downloadImageFromUrl(pictures.baseUrl() + "slow.png", service, observer, rec->success(),
                                          rec->failure());
    ASSERT_TRUE(loop().runUntil([&] { return pictures.requestCount() == 1; }));
    // The second download through the same holders cancels the first: only the second is heard of.
    GameweaveImages::downloadImageFromUrl("no_such_picture.png", service, observer, rec->success(), rec->failure());
    ASSERT_TRUE(service);
    EXPECT_EQ(service->getBaseUrl(), server->baseUrl());
    // Released only now, a late answer to the cancelled download would show up as a second call or
    // a success.
    pictures.release();
    ASSERT_TRUE(loop().runUntil([&] { return rec->calls() == 1; }));
    loop().runUntilIdle();
    EXPECT_EQ(rec->successes.size(), 0u);
    EXPECT_EQ(rec->failures.size(), 1u);  // the server has no such path

    // The holder is passed by reference and comes back empty.
    GameweaveImages::destroyHttpService(service);
    EXPECT_FALSE(service);
}

}  // namespace
}  // namespace gw::testing
