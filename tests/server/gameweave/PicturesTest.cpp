// The pictures the server draws and serves itself: the discovery pages' banners, named in replies by
// the server's own address so that a client can fetch them, also in a database made before.

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/gameweave/BannerPictures.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

using PicturesTest = GameweaveServerTest;

// The width and height a PNG file's header gives; zeros when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& file) {
    if (file.size() < 24 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || file.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto big = [&](size_t at) {
        return uint32_t(uint8_t(file[at])) << 24 | uint32_t(uint8_t(file[at + 1])) << 16 | uint32_t(uint8_t(file[at + 2])) << 8 |
               uint32_t(uint8_t(file[at + 3]));
    };
    return {big(16), big(20)};
}

TEST_F(PicturesTest, BannersAreServedUnsignedAndUnknownNamesAreNotFound) {
    httplib::Client web("127.0.0.1", server->port());
    struct Case {
        const char* path;
        int status;
    } cases[] = {{"/images/banners/picks.png", 200},   {"/images/banners/strategy.png", 200}, {"/images/banners/galleon.png", 200},
                 {"/images/banners/nosuch.png", 404},  {"/images/banners/picks.jpg", 404},    {"/images/banners/.png", 404}};
    std::vector<std::string> bodies;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto reply = web.Get(c.path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        if (c.status != 200) continue;
        EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(pngSize(reply->body), std::make_pair(uint32_t(server::BannerPictures::kWidth), uint32_t(server::BannerPictures::kHeight)));
        bodies.push_back(reply->body);
    }
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_NE(bodies[0], bodies[1]);
    EXPECT_NE(bodies[1], bodies[2]);
}

TEST_F(PicturesTest, TheSeededBannersNameTheServerItselfAndCanBeFetched) {
    ASSERT_TRUE(server::SocialWorld::seed(server->state()));
    ASSERT_EQ(bootstrap().status, 200);
    Answer page = send("game_discovery_categories/now_playing_featured_placement.xml",
                       {URLRequestParameter::withValue("orientation", "portrait")});
    ASSERT_EQ(page.status, 200) << page.body;
    const std::string tag = "<image_url>";
    std::vector<std::string> urls;
    for (size_t at = page.body.find(tag); at != std::string::npos; at = page.body.find(tag, at + 1))
        urls.push_back(page.body.substr(at + tag.size(), page.body.find('<', at + tag.size()) - at - tag.size()));
    ASSERT_EQ(urls.size(), 2u) << page.body;
    httplib::Client web("127.0.0.1", server->port());
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        ASSERT_EQ(url.rfind(server->baseUrl(), 0), 0u);
        auto reply = web.Get("/" + url.substr(server->baseUrl().size()));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
}

TEST(PictureMigrationTest, ADatabaseMadeBeforeGetsTheServersOwnBanners) {
    TempDir dir;
    const std::string path = (dir.path() / "server.db").string();
    const char* insert = "INSERT INTO discovery_items (page, position, kind, image_url) VALUES ('index', 0, 'image_hyperlink', ?)";
    {
        server::ServerState state(path, [] { return int64_t(1000); });
        state.database.execute("PRAGMA user_version = 11");
        state.database.execute(insert, {"http://images.gameweave.invalid/banners/picks.png"});
        state.database.execute(insert, {"http://pictures.example.com/banners/own.png"});  // an address someone chose stays
    }
    server::ServerState state(path, [] { return int64_t(2000); });
    std::vector<std::string> urls;
    for (const auto& row : state.database.query("SELECT image_url FROM discovery_items ORDER BY id"))
        urls.push_back(server::ServerDatabase::textAt(row, 0));
    EXPECT_EQ(urls, (std::vector<std::string>{"images/banners/picks.png", "http://pictures.example.com/banners/own.png"}));
}

}  // namespace
}  // namespace gw::test
