// The pictures the server draws and serves itself: the discovery pages' banners, the games' icons and
// the discovery rows' pictures, named in replies by the server's own address so that a client can
// fetch them, also in a database made before.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <set>
#include <thread>

#include "server/gameweave/AchievementPictures.h"
#include "server/gameweave/BannerPictures.h"
#include "server/gameweave/DiscoveryPictures.h"
#include "server/gameweave/GameIcons.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

// Checks pictures along the way a client meets them: a reply names an address,
// picturesTestFields() takes it out of the XML, and expectServedPictures() fetches it with a plain
// HTTP client and lets pngSize() judge the bytes. Other tests ask for fixed paths, or call the
// drawing classes directly from several threads. The migration tests need no running server: they
// open one database file twice and compare the addresses stored in it before and after.
class PicturesTest : public GameweaveServerTest {
protected:
    // Each of `urls` names this server and answers a PNG unsigned.
    void expectServedPictures(const std::vector<std::string>& urls);
};

// The width and height a PNG file's header gives; zeros when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& file) {
    // A PNG starts with 8 signature bytes, then the first chunk's 4-byte length, its type "IHDR"
    // at 12, the width at 16 and the height at 20, which makes 24 bytes. The length is tested
    // first because compare() throws when its start lies beyond the end of the string.
    if (file.size() < 24 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || file.compare(12, 4, "IHDR") != 0) return {0, 0};
    // PNG stores numbers with the highest byte first: 00 00 01 40 gives 1 * 256 + 64 = 320. Each
    // char goes through uint8_t because a signed char of 0x80 or more would otherwise spread its
    // sign over the upper bits.
    auto big = [&](size_t at) {
        return uint32_t(uint8_t(file[at])) << 24 | uint32_t(uint8_t(file[at + 1])) << 16 | uint32_t(uint8_t(file[at + 2])) << 8 |
               uint32_t(uint8_t(file[at + 3]));
    };
    return {big(16), big(20)};
}

// An ASSERT that fails here ends only this helper: the remaining addresses go unchecked, the test
// is marked failed, and the calling test runs on.
void PicturesTest::expectServedPictures(const std::vector<std::string>& urls) {
    httplib::Client web("127.0.0.1", server->port());
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        // rfind() with position 0 can match only at the start, so this asks whether the address
        // begins with the server's own.
        ASSERT_EQ(url.rfind(server->baseUrl(), 0), 0u);
        // The base address ends in a slash, which is cut off with it, so the slash is put back to
        // make an absolute path.
        auto reply = web.Get("/" + url.substr(server->baseUrl().size()));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_NE(pngSize(reply->body).first, 0u);
    }
}

// The texts of every `<field>` element in `body`.
std::vector<std::string> picturesTestFields(const std::string& body, const std::string& field) {
    const std::string tag = "<" + field + ">";
    std::vector<std::string> texts;
    // For "<icon_url>a</icon_url>" the tag is 10 long and found at 0; the text begins at 10, the
    // next '<' is at 11, and 11 - 0 - 10 leaves one character, "a". Only the plain opening tag
    // counts, so an element with attributes or one closed in itself is passed over, and entities
    // stay escaped.
    for (size_t at = body.find(tag); at != std::string::npos; at = body.find(tag, at + 1))
        texts.push_back(body.substr(at + tag.size(), body.find('<', at + tag.size()) - at - tag.size()));
    return texts;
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
        // The body of a "not found" reply is no picture, so it must not join those compared below.
        if (c.status != 200) continue;
        EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(pngSize(reply->body), std::make_pair(uint32_t(server::BannerPictures::kWidth), uint32_t(server::BannerPictures::kHeight)));
        bodies.push_back(reply->body);
    }
    // Must hold before the bodies are indexed; an ASSERT leaves the test here if one is missing.
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_NE(bodies[0], bodies[1]);
    EXPECT_NE(bodies[1], bodies[2]);
}

TEST_F(PicturesTest, IconsAndDiscoveryPicturesAreServedAtTheirCellsSizes) {
    httplib::Client web("127.0.0.1", server->port());
    const uint32_t game = server::GameIcons::kSize, news = server::DiscoveryPictures::kNewsSize;
    const std::pair<uint32_t, uint32_t> category{server::DiscoveryPictures::kCategoryWidth, server::DiscoveryPictures::kCategoryHeight};
    struct Case {
        const char* path;
        // Names are matched by case: "brainloaf" has an icon, "Brainloaf" has none.
        std::pair<uint32_t, uint32_t> size;  // zeros: not found
    } cases[] = {{"/images/icons/brainloaf.png", {game, game}},       {"/images/icons/tidepool.png", {game, game}},
                 {"/images/icons/galleon.png", {game, game}},         {"/images/icons/Brainloaf.png", {0, 0}},
                 {"/images/icons/nosuch.png", {0, 0}},                {"/images/discovery/puzzles.png", category},
                 {"/images/discovery/strategy.png", category},        {"/images/discovery/action.png", category},
                 {"/images/discovery/friends_play.png", category},    {"/images/discovery/news.png", {news, news}},
                 {"/images/discovery/category.png", {0, 0}},          {"/images/discovery/../icons/sumo.png", {0, 0}}};
    // One set for icons, categories and news together, so two pictures with the same bytes are
    // noticed even across kinds.
    std::set<std::string> bodies;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto reply = web.Get(c.path);
        ASSERT_TRUE(reply);
        if (c.size.first == 0) {
            EXPECT_EQ(reply->status, 404);
            continue;
        }
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(pngSize(reply->body), c.size);
        EXPECT_TRUE(bodies.insert(reply->body).second) << "drawn like another";
    }
}

// A picture is drawn once and kept: threads asking for every picture at once, before any was drawn,
// each get every picture whole, the same bytes as the others.
TEST(DrawnPictureTest, PicturesAskedForFromManyThreadsAtOnceAreTheSameWholePictures) {
    // The order of the names is fixed, so two results can be compared entry by entry; a name
    // without a picture gives an empty optional in its place.
    auto everyPicture = [] {
        std::vector<std::optional<std::string>> pngs;
        for (const char* name : {"brainloaf", "mudslide", "lantern", "orbit", "galleon", "tidepool", "nosuch"})
            pngs.push_back(server::GameIcons::png(name));
        for (const char* name : {"picks", "strategy", "galleon", "nosuch"}) pngs.push_back(server::BannerPictures::png(name));
        for (const char* name : {"puzzles", "action", "news", "nosuch"}) pngs.push_back(server::DiscoveryPictures::png(name));
        for (int64_t id : {550472, 550532, 1}) pngs.push_back(server::AchievementPictures::png(id));
        return pngs;
    };
    // Sized before any thread starts and never resized, so each thread can write its own element
    // without a lock.
    std::vector<std::vector<std::optional<std::string>>> seen(8);
    std::vector<std::thread> threads;
    // Capturing pngs by reference binds to the vector's element, not to the loop variable, so it
    // stays valid after the iteration ends.
    for (auto& pngs : seen) threads.emplace_back([&pngs, &everyPicture] { pngs = everyPicture(); });
    for (std::thread& t : threads) t.join();
    for (const auto& pngs : seen) {
        ASSERT_EQ(pngs, seen.front());
        for (const auto& png : pngs) {
            if (png) {
                EXPECT_NE(pngSize(*png).first, 0u);
            }
        }
    }
    // The four without a picture are "nosuch" in each of the three named sets and achievement 1.
    EXPECT_EQ(std::count(seen.front().begin(), seen.front().end(), std::nullopt), 4);
    // Asking once more after the threads have ended must still give the same bytes.
    EXPECT_EQ(everyPicture(), seen.front());
}

TEST_F(PicturesTest, TheSeededGamesAndCategoriesNameTheServersOwnPictures) {
    ASSERT_TRUE(server::SocialWorld::seed(server->state()));
    Answer boot = bootstrap();
    ASSERT_EQ(boot.status, 200);
    auto portrait = URLRequestParameter::withValue("orientation", "portrait");
    Answer index = send("game_discovery_categories", {portrait});
    Answer strategy = send("game_discovery_categories/strategy.xml", {portrait});
    ASSERT_EQ(index.status, 200) << index.body;
    ASSERT_EQ(strategy.status, 200) << strategy.body;
    std::vector<std::string> urls = picturesTestFields(index.body, "icon_url");
    // The count also keeps the later fetch meaningful, since an empty list would pass it without a
    // single request.
    ASSERT_EQ(urls.size(), 5u) << index.body;  // four categories and the news
    const std::vector<std::string> games = picturesTestFields(strategy.body, "icon_url");
    ASSERT_EQ(games.size(), 4u) << strategy.body;
    urls.insert(urls.end(), games.begin(), games.end());
    // The running game's own icon, as the bootstrap gives it.
    const std::vector<std::string> own = picturesTestFields(boot.body, "client_application_icon_url");
    ASSERT_EQ(own.size(), 1u);
    urls.push_back(own[0]);
    EXPECT_EQ(own[0], server->baseUrl() + server::GameIcons::pathOf("Brainloaf"));
    expectServedPictures(urls);
    // Still the first category's picture, because the games' and the running game's addresses were
    // appended behind it.
    EXPECT_EQ(urls[0], server->baseUrl() + server::DiscoveryPictures::pathOf("puzzles"));
}

TEST_F(PicturesTest, TheSeededBannersNameTheServerItselfAndCanBeFetched) {
    ASSERT_TRUE(server::SocialWorld::seed(server->state()));
    ASSERT_EQ(bootstrap().status, 200);
    Answer page = send("game_discovery_categories/now_playing_featured_placement.xml",
                       {URLRequestParameter::withValue("orientation", "portrait")});
    ASSERT_EQ(page.status, 200) << page.body;
    const std::vector<std::string> urls = picturesTestFields(page.body, "image_url");
    // Banners are named in image_url, while categories and games use icon_url.
    ASSERT_EQ(urls.size(), 2u) << page.body;
    expectServedPictures(urls);
}

TEST(PictureMigrationTest, ADatabaseMadeBeforeGetsTheServersOwnBanners) {
    TempDir dir;
    const std::string path = (dir.path() / "server.db").string();
    const char* insert = "INSERT INTO discovery_items (page, position, kind, image_url) VALUES ('index', 0, 'image_hyperlink', ?)";
    {
        server::ServerState state(path, [] { return int64_t(1000); });
        // The first opening creates the tables; setting SQLite's user_version back to 11 makes the
        // file count as an older one, so the second opening runs the step that rewrites the
        // banners. The inner block closes the first state before that.
        state.database.execute("PRAGMA user_version = 11");
        state.database.execute(insert, {"http://images.gameweave.invalid/banners/picks.png"});
        state.database.execute(insert, {"http://pictures.example.com/banners/own.png"});  // an address someone chose stays
    }
    server::ServerState state(path, [] { return int64_t(2000); });
    std::vector<std::string> urls;
    for (const auto& row : state.database.query("SELECT image_url FROM discovery_items ORDER BY id"))
        urls.push_back(server::ServerDatabase::textAt(row, 0));
    // The rewritten address is stored without a host, so it does not depend on where the server
    // runs.
    EXPECT_EQ(urls, (std::vector<std::string>{"images/banners/picks.png", "http://pictures.example.com/banners/own.png"}));
}

TEST(PictureMigrationTest, ADatabaseMadeBeforeGetsTheServersOwnIcons) {
    TempDir dir;
    const std::string path = (dir.path() / "server.db").string();
    const char* app = "INSERT INTO applications (id, name, short_name, icon_url) VALUES (?, ?, ?, ?)";
    const char* item = "INSERT INTO discovery_items (page, position, kind, icon_url, target_action) VALUES ('index', ?, ?, ?, ?)";
    const std::string old = "http://images.gameweave.invalid/";
    {
        server::ServerState state(path, [] { return int64_t(1000); });
        // Version 12 is one above the banner test's, so the icons' step is still to come for this
        // file.
        state.database.execute("PRAGMA user_version = 12");
        state.database.execute(app, {int64_t(1), "Pocket Galleon", "Galleon", old + "icons/Galleon.png"});
        state.database.execute(app, {int64_t(2), "Own", "Own", "http://pictures.example.com/own.png"});  // chosen: stays
        // Both categories start with the same old picture; only target_action tells which of the
        // new ones each should get.
        state.database.execute(item, {int64_t(1), "category", old + "discovery/category.png", "strategy"});
        state.database.execute(item, {int64_t(2), "category", old + "discovery/category.png", "friends_play"});
        state.database.execute(item, {int64_t(3), "news_item", old + "discovery/news_item.png", ""});
        // A game row's old placeholder has no successor: its address is expected to end up empty.
        state.database.execute(item, {int64_t(4), "game", old + "discovery/game.png", ""});
    }
    server::ServerState state(path, [] { return int64_t(2000); });
    std::vector<std::string> urls;
    for (const auto& row : state.database.query("SELECT icon_url FROM applications ORDER BY id"))
        urls.push_back(server::ServerDatabase::textAt(row, 0));
    for (const auto& row : state.database.query("SELECT icon_url FROM discovery_items ORDER BY position"))
        urls.push_back(server::ServerDatabase::textAt(row, 0));
    // The two applications come first, by id, then the four discovery rows by position.
    EXPECT_EQ(urls, (std::vector<std::string>{server::GameIcons::pathOf("Galleon"), "http://pictures.example.com/own.png",
                                              server::DiscoveryPictures::pathOf("strategy"),
                                              server::DiscoveryPictures::pathOf("friends_play"),
                                              server::DiscoveryPictures::pathOf(server::DiscoveryPictures::kNews), ""}));
    // Spelled out once, because the comparison above uses pathOf() itself. It also shows the name
    // lowered from "Galleon", the form in which the icon is served.
    EXPECT_EQ(urls[0], "images/icons/galleon.png");  // a picture the server draws
}

}  // namespace
}  // namespace gw::test
