// The game opening the dashboard's "Games" tab on a game's description page (its own program: it
// makes the tabbed dashboard the dashboard's content for the rest of the process).

#include <gtest/gtest.h>

#include "sdk/dashboard/discovery/GWGameDiscoveryController.h"
#include "sdk/dashboard/social/announcements/GWApplicationDescriptionController.h"
#include "sdk/dashboard/tabs/GWTabbedDashboardController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "tests/sdk/dashboard/discovery/DiscoveryFixture.h"

namespace gw::testing {
namespace {

class PurchasePageLaunchTest : public DiscoveryFixture {};

TEST_F(PurchasePageLaunchTest, TheGamesTabOpensWithTheDescriptionOnTop) {
    registerTabbedDashboardClasses();
    startAndLogIn();
    Gameweave::launchDashboardWithiPurchasePage("1004");
    loop().advance(0.6);
    ASSERT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    NavigationController* tab = stack();
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->viewControllers().size(), 2u);
    EXPECT_TRUE(dynamic_cast<GWGameDiscoveryController*>(tab->viewControllers()[0].get()));
    auto* description = dynamic_cast<GWApplicationDescriptionController*>(tab->topViewController());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->resourceId(), "1004");
    EXPECT_EQ(description->appBannerPlacement(), "directDashboardLaunch");
}

}  // namespace
}  // namespace gw::testing
