// The location-sharing page with a hosting page's delegate: turning sharing on starts the tracker and
// tells the host once the location has come or the process's checks have run out; turning it off
// stops sharing and leaves the host's loading screen to the host.

#include <gtest/gtest.h>

#include "sdk/accounts/pages/GWShareLocationController.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "tests/sdk/accounts/pages/AccountPagesFixture.h"

namespace gw::testing {
namespace {

struct Host : GWShareLocationControllerCallback {
    void showLoadingScreen() override { ++loadingScreens; }
    void userSharedLocation() override { ++shared; }
    int loadingScreens = 0, shared = 0;
};

class LocationPageTest : public AccountPagesFixture {
protected:
    void SetUp() override {
        AccountPagesFixture::SetUp();
        startAndLogIn();
        openDashboard();
        GameweaveUserOptions::setUserDistanceUnit(1);
        page = show<GWShareLocationController>("ShareLocation");
        page->setDelegate(&host);
    }
    void TearDown() override {
        page->setDelegate(nullptr);
        page.reset();
        AccountPagesFixture::TearDown();
    }
    Host host;
    Ref<GWShareLocationController> page;
};

// One test, in order: the checks are counted over the life of the process.
TEST_F(LocationPageTest, SharingWaitsForTheLocationWithinTheProcesssChecks) {
    EXPECT_FALSE(page->shareLocationSwitch()->isOn());
    const int before = GWShareLocationController::checksMade();
    ASSERT_EQ(before, 0) << "no other test of this process may use the page";

    // The location comes 4.5 s after sharing was turned on: the host hears of it at the next check.
    ASSERT_TRUE(driver.tap(page->shareLocationSwitch()));
    EXPECT_EQ(host.loadingScreens, 1);
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 0);
    loop().advance(4.5);
    EXPECT_EQ(host.shared, 0);
    GameweaveUserOptions::setUserDistanceUnit(2);
    loop().advance(0.6);
    EXPECT_EQ(host.shared, 1);
    EXPECT_EQ(GWShareLocationController::checksMade(), 2);

    // No location comes: after the 13 checks left the host is told anyway, 3 + 13 s later.
    ASSERT_TRUE(driver.tap(page->shareLocationSwitch()));  // off
    ASSERT_TRUE(driver.tap(page->shareLocationSwitch()));  // on again
    loop().advance(3.0 + 12.5);
    EXPECT_EQ(host.shared, 1);
    loop().advance(0.6);
    EXPECT_EQ(host.shared, 2);
    EXPECT_EQ(GWShareLocationController::checksMade(), GWShareLocationController::kMaximumChecks);

    // With the checks used up, the host is told after the first wait alone.
    ASSERT_TRUE(driver.tap(page->shareLocationSwitch()));
    ASSERT_TRUE(driver.tap(page->shareLocationSwitch()));
    loop().advance(3.1);
    EXPECT_EQ(host.shared, 3);
}

TEST_F(LocationPageTest, TurningSharingOffLeavesTheLoadingScreenToTheHost) {
    GameweaveUserOptions::setUserDistanceUnit(2);
    page = show<GWShareLocationController>("ShareLocation");
    page->setDelegate(&host);
    EXPECT_TRUE(page->shareLocationSwitch()->isOn());
    ASSERT_TRUE(driver.tap(page->shareLocationSwitch()));
    EXPECT_EQ(host.loadingScreens, 1);
    EXPECT_EQ(GameweaveUserOptions::userDistanceUnit(), 1);
    EXPECT_FALSE(GameweaveSession::userLocationTracker());
    loop().advance(20);
    EXPECT_EQ(host.shared, 0);
    EXPECT_FALSE(loading());
}

}  // namespace
}  // namespace gw::testing
