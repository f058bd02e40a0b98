// The player's location tracker against the location stand-in and the loopback server.

#include <gtest/gtest.h>

#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GWLocation.h"
#include "sdk/gameweave/helpers/GameweaveLocation.h"
#include "tests/sdk/gameweave/SdkSessionFixture.h"

namespace gw::testing {
namespace {

// Drives the location tracker from a given position to the stored location on the server, and
// through the ways this can end: no position, a refusal, a failed upload, no connection. Tests set
// the player's distance unit, which also records the sharing choice: 0 is undecided, 1 shares
// nothing and 2 shares. They then start the tracker and move the loop's clock instead of waiting.
// The outcome is read from the tracker, the unit and the requests the server handled. The unit is
// set before the tracker starts, since it decides whether there will be one.
const Location kMayorsOffice{45.5017, -73.5673, 10, {}};

class LocationTrackerTest : public SdkSessionFixture {
protected:
    void SetUp() override {
        SdkSessionFixture::SetUp();
        // The retry count is static and would carry over from one test to the next, which would
        // upset the exact counts of the offline test.
        GWLocation::resetRetries();
    }
    void TearDown() override {
        // The user's location is static as well, so it is cleared before the session is torn down.
        GameweaveLocation::setUserLocation(nullptr);
        SdkSessionFixture::TearDown();
    }
    // Needs a player who has logged in: stoll throws when the stored id does not begin with a
    // number.
    int64_t playerId() const { return std::stoll(GameweaveUserOptions::lastLoggedInUserId()); }
};

TEST_F(LocationTrackerTest, TheSdkStartsTheTrackerForASharingPlayerAndReleasesItAtShutdown) {
    LocationService::shared().setPosition(kMayorsOffice);
    GameweaveUserOptions::setUserDistanceUnit(2);
    startSdk(false);
    ASSERT_NE(GameweaveLocation::tracker(), nullptr) << "started with the SDK";
    ASSERT_TRUE(loop().runUntil([] { return Gameweave::isOnline(); }));
    // The fix arrived before the SDK was online, so its upload waits for the next retry, one retry
    // interval later.
    loop().advance(GWLocation::kRetrySeconds);
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo(GWLocation::kSetLocationPath) == 1; }))
        << "the fix taken while logging in goes once the SDK is online";
    auto stored = server->state().locations.find(playerId());
    ASSERT_TRUE(stored);
    // The unit was 2 before the fix came. Compare the first-fix test, where it starts at 0 and the
    // server stores allowed as true.
    EXPECT_FALSE(stored->allowed) << "sharing was decided before: this fix does not decide it";
    Gameweave::shutdown();
    EXPECT_EQ(GameweaveLocation::tracker(), nullptr);
}

TEST_F(LocationTrackerTest, WithNoPositionGivenNothingIsSentAndUpdatesStopAfterAMinute) {
    startLoggedIn(false);
    GameweaveUserOptions::setUserDistanceUnit(2);
    EXPECT_EQ(LocationService::shared().authorizationStatus(), LocationAuthorization::NotDetermined);
    GameweaveLocation::startLocationManagerIfAllowed();
    ASSERT_NE(GameweaveLocation::tracker(), nullptr);
    EXPECT_TRUE(GameweaveLocation::tracker()->isUpdating());
    // One second before the limit the tracker still updates; the two seconds after that bring the
    // clock to one second past it.
    loop().advance(GWLocation::kStopAfterSeconds - 1);
    EXPECT_TRUE(GameweaveLocation::tracker()->isUpdating());
    loop().advance(2);
    EXPECT_FALSE(GameweaveLocation::tracker()->isUpdating());
    EXPECT_EQ(GameweaveLocation::getUserLocation(), std::nullopt);
    EXPECT_EQ(requestsTo(GWLocation::kSetLocationPath), 0u);
    // Running out of time is not a refusal: the sharing choice stays at 2, whereas a denied
    // permission sets it to 1.
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 2);
}

TEST_F(LocationTrackerTest, AFirstFixDecidesSharingAndIsSentOnce) {
    ASSERT_TRUE(LocationService::shared().setPosition(kMayorsOffice));
    startLoggedIn(false);
    GameweaveUserOptions::setUserDistanceUnit(0);
    GameweaveLocation::startLocationManagerIfAllowed();
    ASSERT_TRUE(loop().runUntil([&] { return requestsTo(GWLocation::kSetLocationPath) == 1; }));
    // The count rises when the server has handled the request, which can be before the client has
    // dealt with the reply. Running until idle lets the reply take effect before the state is
    // checked.
    loop().runUntilIdle();

    GWLocation* tracker = GameweaveLocation::tracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_FALSE(tracker->isUpdating()) << "one fix is enough";
    EXPECT_TRUE(tracker->userAllowed());
    // The successful first fix moved the unit from undecided, 0, to sharing, 2.
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 2);
    ASSERT_TRUE(GameweaveLocation::getUserLocation());
    EXPECT_DOUBLE_EQ(GameweaveLocation::getUserLocation()->latitude, kMayorsOffice.latitude);

    auto stored = server->state().locations.find(playerId());
    ASSERT_TRUE(stored);
    // The server's copy may differ slightly after its trip through the request: anything from
    // 45.5016 to 45.5018 passes for 45.5017.
    EXPECT_NEAR(stored->latitude, kMayorsOffice.latitude, 1e-4);
    EXPECT_NEAR(stored->longitude, kMayorsOffice.longitude, 1e-4);
    EXPECT_TRUE(stored->allowed);
    // Twice the update limit goes by to show that neither a retry nor the stop timer sends the
    // position again.
    loop().advance(GWLocation::kStopAfterSeconds * 2);
    EXPECT_EQ(requestsTo(GWLocation::kSetLocationPath), 1u);
}

TEST_F(LocationTrackerTest, TheNoticesOfTheUploadsReplyAreShown) {
    ASSERT_TRUE(LocationService::shared().setPosition(kMayorsOffice));
    startLoggedIn(false);
    GameweaveUserOptions::setUserDistanceUnit(2);
    // Banners shown during the login would end the wait below too early.
    game.banners.clear();
    // The rule is used here to choose the reply's body; its status is still 200.
    server->failures().set(GWLocation::kSetLocationPath,
                           server::FailureRule::withStatus(200, "<resources><server_notification><text>Players near you: 3"
                                                                "</text></server_notification></resources>"));
    GameweaveLocation::startLocationManagerIfAllowed();
    ASSERT_TRUE(loop().runUntil([&] { return !game.banners.empty(); }));
    EXPECT_EQ(game.banners, std::vector<std::string>{"Players near you: 3"});
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 2) << "a reply with notices is a success";
}

TEST_F(LocationTrackerTest, ARefusalOrAFailedUploadSwitchesSharingOff) {
    startLoggedIn(false);
    GameweaveUserOptions::setUserDistanceUnit(2);
    LocationService::shared().setDenied(true);
    GameweaveLocation::startLocationManagerIfAllowed();
    loop().runUntilIdle();
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 1);
    // After a refusal the tracker still exists but no longer updates. After the failed upload
    // below it is released altogether.
    ASSERT_NE(GameweaveLocation::tracker(), nullptr);
    EXPECT_FALSE(GameweaveLocation::tracker()->isUpdating());

    LocationService::shared().setDenied(false);
    LocationService::shared().setPosition(kMayorsOffice);
    // The refusal left the unit at 1, and with 1 no tracker would start for the second half.
    GameweaveUserOptions::setUserDistanceUnit(2);
    server->failures().set(GWLocation::kSetLocationPath, server::FailureRule::withStatus(500));
    GameweaveLocation::startLocationManagerIfAllowed();
    ASSERT_TRUE(loop().runUntil([] { return GameweaveLocation::tracker() == nullptr; }));
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 1);
    EXPECT_EQ(GameweaveLocation::getUserLocation(), std::nullopt);
}

TEST_F(LocationTrackerTest, OfflineTheUploadIsTriedEveryTenSecondsTenTimesAtMost) {
    // A failing bootstrap ends the login without taking the SDK online.
    server->failures().set("bootstrap.xml", server::FailureRule::withStatus(500));
    LocationService::shared().setPosition(kMayorsOffice);
    GameweaveUserOptions::setUserDistanceUnit(1);  // no tracker at start-up: this test counts its own retries
    startSdk(false);
    ASSERT_TRUE(loop().runUntil([] { return !GameweaveLogin::isBootstrapInProgress(); }));
    ASSERT_FALSE(Gameweave::isOnline());
    GameweaveUserOptions::setUserDistanceUnit(2);
    GameweaveLocation::startLocationManagerIfAllowed();
    loop().runUntilIdle();
    EXPECT_EQ(GWLocation::retriesUsed(), 1);
    // The first try is made at once. With a retry every 10 seconds, 41 seconds add those at 10,
    // 20, 30 and 40, which makes 5; the extra second keeps the last one off the boundary.
    loop().advance(GWLocation::kRetrySeconds * 4 + 1);
    EXPECT_EQ(GWLocation::retriesUsed(), 5);
    // A hundred intervals are far more than the retries allowed, so the count has to stop at its
    // limit, 11 tries in all.
    loop().advance(GWLocation::kRetrySeconds * 100);
    EXPECT_EQ(GWLocation::retriesUsed(), GWLocation::kMaxRetries + 1) << "the first try and ten retries";
    EXPECT_EQ(requestsTo(GWLocation::kSetLocationPath), 0u);
}

TEST_F(LocationTrackerTest, NoTrackerForAPlayerWhoSharesNothingOrDeclinedTheSdk) {
    GameweaveLocation::startLocationManagerIfAllowed();
    EXPECT_EQ(GameweaveLocation::tracker(), nullptr) << "no SDK";
    startSdk(false, false);
    // The unit allows sharing here, so the declined SDK alone keeps the tracker away. The last
    // step turns this round: the SDK is approved and the unit forbids.
    GameweaveUserOptions::setUserDistanceUnit(2);
    GameweaveLocation::startLocationManagerIfAllowed();
    EXPECT_EQ(GameweaveLocation::tracker(), nullptr) << "declined";
    GameweaveUserOptions::setUserApprovedWeave();
    GameweaveUserOptions::setUserDistanceUnit(1);
    GameweaveLocation::startLocationManagerIfAllowed();
    EXPECT_EQ(GameweaveLocation::tracker(), nullptr) << "shares nothing";
}

TEST(LocationPositionText, OnlyTwoNumbersOnTheGlobeAreAPosition) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"45.5,-73.5", true}, {" -90 , 180 ", true}, {"0,0", true},       {"91,0", false},
                 {"0,181", false},      {"45.5", false},       {"45.5;-73.5", false}, {"a,b", false},
                 {"1,2,3", false},      {"nan,0", false},      {"inf,0", false},     {"", false},
                 {"1e400,0", false}};
    // Spaces around the numbers are accepted and the limits belong to the range, so -90 and 180
    // pass. 1e400 is too large for a double and is refused like infinity.
    for (const Case& c : cases) EXPECT_EQ(LocationService::parsePosition(c.text).has_value(), c.valid) << c.text;
    // A position given as numbers is held to the same range: latitude 120 is refused with false.
    EXPECT_FALSE(LocationService::shared().setPosition(Location{120, 0, 0, {}}));
}

}  // namespace
}  // namespace gw::testing
