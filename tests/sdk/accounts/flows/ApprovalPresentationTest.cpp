// Where the account flow's screens stand: the first-run approval slides in as the dashboard's content
// (the game hears the dashboard appear, and pauses under it), over an open hub it slides in as the
// root controller's modal page, and the account check after approving follows the dashboard it finds.

#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "sdk/accounts/flows/GWDoBootstrapController.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/accounts/flows/GWUserWeaveApprovalController.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/dashboard/shell/GWRootController.h"
#include "sdk/dashboard/shell/GWTabbedDashboard.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/ui/tabbar/GWTabBarController.h"
#include "tests/sdk/accounts/flows/AccountFlowFixture.h"

namespace gw::testing {
namespace {

// A hub with no tabs: enough for the dashboard to count as the open hub.
class BareHub : public GWTabBarController, public GWTabbedDashboard {
public:
    std::string defaultTab() override { return "GameProfile"; }
    std::string offlineTab() override { return "GameProfile"; }
    void setOfflineMode() override {}
    void setOnlineMode() override {}
    void presentModalContentController() override {}
};

class ApprovalPresentationTest : public AccountFlowTest {
protected:
    GWRootController* root() const { return GWDashboardPresentation::shared().root(); }
    bool sliding(ViewController* page) const { return page && page->view()->layer()->hasAnimations(); }
};

TEST_F(ApprovalPresentationTest, TheFirstRunApprovalSlidesInAsTheDashboardAndTheGameHearsIt) {
    startSdk(false);
    loop().runUntilIdle();
    GWIntroNavigationController* flow = GWIntroPresenter::presented();
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->contentController(), flow);
    EXPECT_EQ(GameweaveLogin::retainedIntroController(), flow) << "the facade keeps the dashboard's approval";
    EXPECT_EQ(root()->transitionIn(), kTransitionFromTop);
    EXPECT_TRUE(root()->containerView()->layer()->hasAnimations()) << "it slides in";
    EXPECT_EQ(game.dashboard, std::vector<std::string>{"will appear"}) << "the game pauses before the slide";
    settle();
    EXPECT_EQ(game.dashboard, (std::vector<std::string>{"will appear", "did appear"}));
    EXPECT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    EXPECT_FALSE(GameweaveDashboardLaunch::isDashboardHubOpen());

    // Approving: the account check slides in on the approval's own stack. Its search fails, so that no
    // answer is under way when the player skips.
    server->failures().set("users/for_device.xml", server::FailureRule::withStatus(500, "").once());
    ASSERT_TRUE(driver.pressButton("Use Gameweave"));
    EXPECT_EQ(GWIntroPresenter::presented(), flow);
    ASSERT_EQ(flow->navController()->viewControllers().size(), 2u);
    auto* check = top<GWDoBootstrapController>();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(sliding(check));
    settle();
    ASSERT_TRUE(runUntil([check] { return !check->messageLabel()->isHidden(); }));

    // Skipping ends the flow: the dashboard slides out and the game hears it go.
    ASSERT_TRUE(driver.pressButton("Skip"));
    settle();
    EXPECT_EQ(root(), nullptr);
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    EXPECT_EQ(GameweaveLogin::retainedIntroController(), nullptr);
    EXPECT_EQ(game.dashboard, (std::vector<std::string>{"will appear", "did appear", "will disappear", "did disappear"}));
}

TEST_F(ApprovalPresentationTest, OverAnOpenHubTheApprovalSlidesInAsTheRootsModalPage) {
    startSdk(false);
    loop().runUntilIdle();
    // The player declined; later the hub is open when the question comes again.
    GWIntroPresenter::dismiss(false);
    settle();
    GameweaveDashboardLaunch::presentRootControllerWithModal(make<BareHub>());
    settle();
    ASSERT_TRUE(GameweaveDashboardLaunch::isDashboardHubOpen());
    game.dashboard.clear();

    GameweaveLogin::presentUserWeaveApprovalModal(GWDelegate(), GWDelegate());
    GWIntroNavigationController* flow = GWIntroPresenter::presented();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(root()->modalViewController(), flow);
    EXPECT_EQ(GameweaveLogin::retainedIntroController(), nullptr) << "over the hub the root controller holds it";
    EXPECT_TRUE(sliding(flow));
    EXPECT_NE(top<GWUserWeaveApprovalController>(), nullptr);
    EXPECT_TRUE(game.dashboard.empty()) << "the dashboard stays";
    settle();
    EXPECT_FALSE(sliding(flow));

    // Approving from there: the check is pushed on the active stack, the approval's.
    ASSERT_TRUE(driver.pressButton("Use Gameweave"));
    EXPECT_EQ(flow->navController()->viewControllers().size(), 2u);
    EXPECT_NE(top<GWDoBootstrapController>(), nullptr);
}

// With the dashboard full screen the check is pushed on the active stack unless a modal is asked for;
// without a dashboard it becomes the dashboard's content.
TEST_F(ApprovalPresentationTest, TheAccountCheckFollowsTheDashboardItFinds) {
    startLoggedIn();
    GameweaveDashboardLaunch::presentRootControllerWithModal(make<BareHub>());
    settle();
    GameweaveLogin::presentConfirmAccountModal(GWDelegate(), true);
    auto* modal = dynamic_cast<GWIntroNavigationController*>(root()->modalViewController());
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal, GWIntroPresenter::presented());
    EXPECT_TRUE(sliding(modal));
    EXPECT_NE(top<GWDoBootstrapController>(), nullptr);
    GameweaveLogin::dismissRootControllerOrItsModal();
    settle();
    EXPECT_EQ(root()->modalViewController(), nullptr);
    EXPECT_EQ(GWIntroPresenter::presented(), nullptr);
    GameweaveDashboardLaunch::dismissRootController();
    settle();
    ASSERT_EQ(root(), nullptr);

    GameweaveLogin::presentConfirmAccountModal(GWDelegate(), false);
    loop().runUntilIdle();
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->contentController(), GWIntroPresenter::presented());
    EXPECT_NE(top<GWDoBootstrapController>(), nullptr);
}

}  // namespace
}  // namespace gw::testing
