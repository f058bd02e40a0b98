// The score map against the loopback server: the first load around the player, pins with their
// callouts, the zoom to the player's pin, and when the refresh button is offered and what it asks for.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/location/LocationManager.h"
#include "sdk/dashboard/game/GWHighScoreMapViewController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GameweaveLocation.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/GWUser.h"
#include "tests/sdk/dashboard/game/GamePagesFixture.h"

namespace gw::testing {
namespace {

constexpr int64_t kMapWins = 901;
const Location kMapTownHall{45.5017, -73.5673, 10, {}};

class ScoreMapTest : public GamePagesFixture {
protected:
    void SetUp() override {
        GamePagesFixture::SetUp();
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        server->state().scores.defineLeaderboard({kMapWins, "Cops' wins"});
        LocationService::shared().setPosition(kMapTownHall);
        GameweaveUserOptions::setUserDistanceUnit(0);
        login();
        GameweaveUserOptions::setUserDistanceUnit(0);  // the login brought the player's setting
        GameweaveLocation::startLocationManagerIfAllowed();
        ASSERT_TRUE(settle([] { return GameweaveLocation::getUserLocation().has_value(); }));
        ann = server->state().users.create("Ann").id;
        bob = server->state().users.create("Bob").id;
        auto& scores = server->state().scores;
        // Ann two kilometres north of the town hall, Bob further out, the player at the town hall.
        server->state().scores.setLocation(scores.post(ann, kMapWins, 900, "900 wins", std::nullopt)->id, kMapTownHall.latitude + 2000 / 111194.9,
                                           kMapTownHall.longitude);
        scores.setLocation(scores.post(bob, kMapWins, 700, "700 wins", std::nullopt)->id, 45.60, -73.70);
        scores.setLocation(scores.post(me, kMapWins, 500, "500 wins", std::nullopt)->id, kMapTownHall.latitude, kMapTownHall.longitude);
    }
    void TearDown() override {
        map.reset();
        GameweaveLocation::setUserLocation(nullptr);
        LocationService::shared().reset();
        GamePagesFixture::TearDown();
    }
    // Opens the map as the score list does and waits for its first pins.
    void open() {
        Ref<ViewController> page = GWControllerLoader::load("Mapping", nullptr);
        map = Ref<GWHighScoreMapViewController>(dynamic_cast<GWHighScoreMapViewController*>(page.get()));
        ASSERT_TRUE(map);
        show(page, nullptr, [&] {
            map->setLeaderboard(std::to_string(kMapWins));
            map->getScores();
        });
        ASSERT_TRUE(settle([&] { return map->receivedScores(); }));
    }
    GWHighScoreAnnotation* pinOf(const std::string& name) {
        for (const auto& a : map->annotations())
            if (a->highScore() && a->highScore()->user() && a->highScore()->user()->name() == name) return a.get();
        return nullptr;
    }
    std::optional<server::HandledRequest> lastMapRequest() { return lastRequestTo("client_applications/@me/high_scores.xml"); }

    Ref<GWHighScoreMapViewController> map;
    int64_t ann = 0, bob = 0;
};

TEST_F(ScoreMapTest, TheFirstLoadPinsTheScoresAroundThePlayerAndZoomsToThePlayersPin) {
    open();
    auto asked = lastMapRequest();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->params.get("geolocation"), "1");
    EXPECT_EQ(asked->params.get("radius"), "100");
    EXPECT_EQ(asked->params.get("map_me"), "location");
    EXPECT_FALSE(asked->params.get("lat"));
    ASSERT_EQ(map->annotations().size(), 3u);
    EXPECT_EQ(map->mapView()->annotations().size(), 3u);
    // The player's own pin is red and stands at the town hall; the map is centred on it.
    GWHighScoreAnnotation* own = map->annotationForUser();
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->isOwnPin());
    EXPECT_NEAR(map->mapView()->centerCoordinate().latitude, kMapTownHall.latitude, 1e-6);
    loop().advance(0.5);
    EXPECT_LT(map->dontShowit(), 3);  // the zoom's own region change used one
    EXPECT_TRUE(map->refreshButton()->isHidden());

    GWHighScoreAnnotation* annPin = pinOf("Ann");
    ASSERT_TRUE(annPin);
    GameweaveUserOptions::setUserDistanceUnit(0);
    EXPECT_EQ(annPin->title(), "Ann [2.0 kms]");
    EXPECT_EQ(annPin->subtitle(), "Rank in area 1. 900 wins");
    GameweaveUserOptions::setUserDistanceUnit(2);
    EXPECT_EQ(annPin->title(), "Ann [1.2 miles]");

    // The callout's disclosure opens Ann's profile.
    map->mapView()->selectAnnotation(annPin, false);
    ASSERT_TRUE(map->mapView()->calloutView());
    EXPECT_EQ(map->mapView()->calloutView()->titleLabel()->text(), "Ann [1.2 miles]");
    auto* disclosure = dynamic_cast<Button*>(map->mapView()->viewForAnnotation(annPin)->rightCalloutAccessoryView());
    ASSERT_TRUE(disclosure);
    EXPECT_EQ(disclosure->buttonType(), ButtonType::DetailDisclosure);   // the platform's own
    disclosure->sendActionsForControlEvents(TouchUpInside);
    EXPECT_EQ(profilesShown, std::vector<std::string>{"Ann"});
}

TEST_F(ScoreMapTest, OneScoreAtTheCentreZoomsToHalfADegree) {
    server->state().database.execute("DELETE FROM high_scores WHERE user_id != ?", {me});
    open();
    ASSERT_EQ(map->annotations().size(), 1u);
    // Half a degree each way, widened to the view's aspect.
    const MapCoordinateRegion r = map->mapView()->region();
    EXPECT_GE(r.span.latitudeDelta, 0.5 - 1e-9);
    EXPECT_GE(r.span.longitudeDelta, 0.5 - 1e-9);
    EXPECT_TRUE(std::fabs(r.span.latitudeDelta - 0.5) < 1e-9 || std::fabs(r.span.longitudeDelta - 0.5) < 1e-9);
}

TEST_F(ScoreMapTest, TheRefreshButtonComesOnceTheViewHasMovedFarEnoughAndAsksForTheAreaInView) {
    open();
    MapView* view = map->mapView();
    const MapCoordinateRegion loaded = view->region();
    // Small moves inside the loaded box offer nothing; the zoom's remaining suppressed changes run out.
    MapCoordinateRegion nudged = loaded;
    nudged.center.latitude += loaded.span.latitudeDelta * 0.01;
    for (int i = 0; i < 3; ++i) view->setRegion(nudged, false);
    EXPECT_TRUE(map->refreshButton()->isHidden());
    // Far out of the box.
    MapCoordinateRegion away = loaded;
    away.center.latitude += loaded.span.latitudeDelta * 2;
    view->setRegion(away, false);
    EXPECT_FALSE(map->refreshButton()->isHidden());
    EXPECT_TRUE(map->refreshButton()->isEnabled());

    ASSERT_TRUE(driver.pressButton("Refresh"));
    auto asked = lastMapRequest();
    ASSERT_TRUE(settle([&] { return map->receivedScores(); }));
    asked = lastMapRequest();
    EXPECT_EQ(asked->params.get("lat").value_or("").substr(0, 5), std::to_string(away.center.latitude).substr(0, 5));
    EXPECT_EQ(asked->params.get("radius"), std::to_string(std::max(1L, std::lround(map->smallestBoarderDistance() * 1.25))));
    // The player's location is out of view now: the player's score decides.
    EXPECT_EQ(asked->params.get("map_me"), "no");
}

TEST_F(ScoreMapTest, TheRadiusFollowsTheAreaInViewAndFarZoomsWantLeavingTheBox) {
    open();
    MapView* view = map->mapView();
    struct Case {
        double nearerEdgeMiles;
        const char* radius;
    } cases[] = {{0.3, "1"}, {10.01, "13"}};
    for (const Case& c : cases) {
        // A region whose nearer edge is `nearerEdgeMiles` from the centre (distances grow with the span).
        double span = 0.1;
        for (int i = 0; i < 3; ++i) {
            view->setRegion({{kMapTownHall.latitude, kMapTownHall.longitude}, {span, span}}, false);
            map->setBoundaryCoordinates();
            span *= c.nearerEdgeMiles / map->smallestBoarderDistance();
        }
        view->setRegion({{kMapTownHall.latitude, kMapTownHall.longitude}, {span, span}}, false);
        map->_clickedRefresh();
        SCOPED_TRACE(c.radius);
        EXPECT_NEAR(map->smallestBoarderDistance(), c.nearerEdgeMiles, 0.001);
        ASSERT_TRUE(settle([&] { return map->receivedScores(); }));
        EXPECT_EQ(lastMapRequest()->params.get("radius"), c.radius);
        EXPECT_EQ(lastMapRequest()->params.get("map_me"), "location");
    }

    // A continent in view: zooming in further is no reason to refresh; leaving the box is.
    view->setRegion({{40, -95}, {40, 60}}, false);
    map->_clickedRefresh();
    ASSERT_TRUE(settle([&] { return map->receivedScores(); }));
    MapCoordinateRegion closer = view->region();
    closer.span = {closer.span.latitudeDelta * 0.6, closer.span.longitudeDelta * 0.6};
    view->setRegion(closer, false);
    EXPECT_TRUE(map->refreshButton()->isHidden());
    MapCoordinateRegion away = view->region();
    away.center.longitude += 50;
    view->setRegion(away, false);
    EXPECT_FALSE(map->refreshButton()->isHidden());
}

}  // namespace
}  // namespace gw::testing
