// The image getters of the public classes (an achievement's icon, a challenge definition's icon)
// through the facade's image download from the loopback server: downloaded once, then from the image
// cache at once; bytes that are no picture and a missing file fail.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Image.h"
#include "platform/media/PngWriter.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/services/challenges/GWChallengeDefinition.h"
#include "tests/sdk/gameweave/FacadeSupport.h"

namespace gw::testing {
namespace {

// One recorder serves both delegate interfaces and writes to one list, so a test can check the
// order of answers across the two classes. Entries are told apart by title alone, so each object
// needs its own.
struct Icons : GWAchievementDelegate, GWChallengeDefinitionDelegate {
    void didGetIcon(Picture*, GWAchievement* a) override { heard.push_back("icon " + a->title()); }
    void didFailGetIconGWAchievement(GWAchievement* a) override { heard.push_back("no icon " + a->title()); }
    void didGetIcon(Picture*, GWChallengeDefinition* d) override { heard.push_back("icon " + d->title()); }
    void getFailGetIconGWChallengeDefinition(GWChallengeDefinition* d) override { heard.push_back("no icon " + d->title()); }
    std::vector<std::string> heard;
};

class IconGetterTest : public FacadeFixture {
protected:
    // The delegates are set only after the logins are done and the loop is idle, so the list
    // starts with nothing from the start-up.
    void SetUp() override {
        FacadeFixture::SetUp();
        GameweaveUserOptions::setUserApprovedWeave();
        start();
        waitForLogins();
        loop().runUntilIdle();
        GWAchievement::setDelegate(&icons);
        GWChallengeDefinition::setDelegate(&icons);
    }
    // The delegates point to a member of this fixture and are cleared before the base class shuts
    // down, so nothing can call them afterwards.
    void TearDown() override {
        GWAchievement::setDelegate(nullptr);
        GWChallengeDefinition::setDelegate(nullptr);
        FacadeFixture::TearDown();
    }
    // A file in the server's storage bucket, by its absolute address.
    std::string stored(const std::string& key, const std::vector<uint8_t>& bytes) {
        server->state().cloud.putObject(key, std::string(bytes.begin(), bytes.end()));
        return server->baseUrl() + "storage/" + key;
    }
    // n is the total since the test began, as the list is never emptied. A timeout ends only this
    // helper; the caller goes on.
    void waitForHeard(size_t n) { ASSERT_TRUE(loop().runUntil([&] { return icons.heard.size() >= n; })); }

    Icons icons;
};

TEST_F(IconGetterTest, AnIconIsDownloadedOnceThenComesFromTheCache) {
    Image red(2, 2);
    // A pixel takes four bytes; the first and the last of each are set to 255, at offsets 0, 4, 8
    // and 12 for the four pixels.
    for (size_t i = 0; i < red.pixels.size(); i += 4) red.pixels[i] = red.pixels[i + 3] = 255;
    const std::string url = stored("icon.png", encodePng(red));

    Ref<GWAchievement> first = make<GWAchievement>();
    first->setTitle("First");
    first->setIconUrl(url);
    ASSERT_TRUE(first->getIcon()) << "a download is under way";
    waitForHeard(1);
    Ref<GWChallengeDefinition> duel = make<GWChallengeDefinition>();
    duel->setTitle("Duel");
    duel->setIconUrl(url);
    // The loop does not run between this call and the next check, so the delegate must have been
    // called inside getIcon. A different class asks here, which shows that the cache goes by
    // address.
    EXPECT_FALSE(duel->getIcon()) << "the cached icon comes at once, without a request";
    EXPECT_EQ(icons.heard, (std::vector<std::string>{"icon First", "icon Duel"}));

    // Garbage is delivered but cannot be decoded, while Missing was never stored; both must end in
    // the same failure callback.
    struct Case {
        const char* title;
        std::string url;
    } failures[] = {{"Garbage", stored("garbage.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'})},
                    {"Missing", server->baseUrl() + "storage/missing.png"}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.title);
        Ref<GWAchievement> achievement = make<GWAchievement>();
        achievement->setTitle(c.title);
        achievement->setIconUrl(c.url);
        // Taken before getIcon, so that an answer given during the call would be counted too.
        const size_t before = icons.heard.size();
        achievement->getIcon();
        waitForHeard(before + 1);
        EXPECT_EQ(icons.heard.back(), std::string("no icon ") + c.title);
    }
}

}  // namespace
}  // namespace gw::testing
