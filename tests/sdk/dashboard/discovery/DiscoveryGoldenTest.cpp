// The "Games" tab's first page and the favourite form as the player sees them: drawn by the
// compositor over a coloured GL frame of the headless surface, in landscape, with what the server
// would answer handed to the pages, and compared with reviewed pictures under golden/.

#include <gtest/gtest.h>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"
#include "sdk/dashboard/discovery/GWFavoriteThisGameController.h"
#include "sdk/dashboard/discovery/GWGameDiscoveryController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/social/GWClientApplication.h"
#include "sdk/services/social/GWGameDiscovery.h"
#include "tests/sdk/ui/LandscapeGoldenTest.h"
#include "tests/support/GoldenImage.h"

namespace gw {
namespace {

// A landscape phone's dashboard.
struct Landscape : GWDashboardHost {
    bool isInLandscapeMode() const override { return true; }
    Rect dashboardBounds() const override { return Rect(0, 0, 480, 320); }
};

// The name doubles as the target action name, so a test gives one string for both. The result is a
// plain Ref<Object>, which lets categories stand in one list with a news item.
Ref<Object> category(const std::string& name, const std::string& subtext, const std::string& secondary) {
    auto c = make<GWGameDiscoveryCategory>();
    c->setName(name);
    c->setSubtext(subtext);
    c->setSecondaryText(secondary);
    c->setTargetDiscoveryActionName(name);
    return c;
}

class DiscoveryGoldenTest : public test::LandscapeGoldenTest {
protected:
    void SetUp() override {
        LandscapeGoldenTest::SetUp();
        // The host is handed over by address, so it is a member of the fixture: it outlives the
        // test body and TearDown.
        setUpLandscape(&landscape);
        registerDashboardDiscoveryClasses();
    }
    void TearDown() override {
        // The profile info is static state that outlives the fixture. Without this, the game set
        // by the favourite form's test would still be there for later tests in the same process.
        GameweaveUserOptions::setLocalGameProfileInfo(nullptr);
        LandscapeGoldenTest::TearDown();
    }

    Landscape landscape;
};

TEST_F(DiscoveryGoldenTest, TheGamesTabsFirstPage) {
    auto page = make<GWGameDiscoveryController>();
    page->setTitle("Games");
    showPage(page);
    auto news = make<GWGameDiscoveryNewsItem>();
    news->setTitle("Tidepool Tactics 2.4");
    news->setSubtitle("A new campaign of twenty tides");
    // The page is already showing when its rows are handed to it directly, in place of an answer
    // from the server: three categories, then the news item. The temporary series lives until the
    // call returns, so passing its raw pointer is enough here.
    page->onDataLoadedWrapper(GWPaginatedSeries::paginatedSeriesFromArray(
                                  {category("Puzzles", "Bend your brain", "4 games"), category("Strategy", "Think three moves ahead", "4 games"),
                                   category("Action", "Fast hands wanted", "4 games"), news})
                                  .get(),
                              false);
    loop().advance(1.0);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/discovery/golden/game_discovery.png", 2));
}

TEST_F(DiscoveryGoldenTest, TheFavouriteFormWithItsReview) {
    auto game = make<GWGameProfilePageInfo>();
    game->setResourceId("1");
    game->setName("Brainloaf");
    // Set before the form is made and shown, so the game is in place whenever the form first asks
    // for it.
    GameweaveUserOptions::setLocalGameProfileInfo(game);
    auto page = make<GWFavoriteThisGameController>();
    showPage(page);
    auto review = make<GWPlayerReview>();
    // A favourite that also has a review text, so the picture covers the form with its review
    // filled in.
    review->setfavorite(true);
    review->setReview("The mayor's last stand in the corner never gets old.");
    page->onReviewLoaded(*GWPaginatedSeries::paginatedSeriesFromArray({review}));
    loop().advance(1.0);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/discovery/golden/favorite_form.png", 2));
}

}  // namespace
}  // namespace gw
