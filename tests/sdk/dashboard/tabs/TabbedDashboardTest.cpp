// The tabbed dashboard opened over the game against the loopback Gameweave server: its three tabs with
// their badges, each tab's first page, the offline and online modes, the ticker fed by the server and
// paused under a modal page, the server's initial modal web content, and the ticker's close button.

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenBridge.h"
#include "sdk/core/GWSystemVersion.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/dashboard/tabs/GWTabbedDashboardController.h"
#include "sdk/dashboard/tabs/GWTabbedDashboardPageController.h"
#include "sdk/dashboard/web/GWWebNavController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "tests/sdk/dashboard/shell/ShellFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MesaAllocations.h"
#include "tests/support/RenderTest.h"

namespace gw::testing {
namespace {

// Stands in for a tab's root page: a label with its name.
template <const char* Name>
class TabPage : public GWViewController {
public:
    std::string className() const override { return std::string("GW") + Name + "Controller"; }
    void loadView() override {
        auto v = make<View>(Rect(0, 0, 480, 260));
        auto label = make<Label>(Rect(20, 80, 300, 30));
        label->setText(std::string(Name) + " page");
        v->addSubview(label);
        setView(v);
    }
};
constexpr char kGameProfile[] = "GameProfile";
constexpr char kMyWeave[] = "MyWeave";
constexpr char kGameDiscovery[] = "GameDiscovery";
// The game tab's root page counts its redraws, as the game profile page redraws for the network state.
class ProfilePage : public TabPage<kGameProfile>, public GWGameProfilePage {
public:
    void refreshView() override { ++sRefreshes; }
    static inline int sRefreshes = 0;
};
const ClassRegistrar<ProfilePage> kProfilePage("GWGameProfileController");
const ClassRegistrar<TabPage<kMyWeave>> kMyWeavePage("GWMyWeaveController");
const ClassRegistrar<TabPage<kGameDiscovery>> kDiscoveryPage("GWGameDiscoveryController");

// A dashboard and a ticker of another maker's, put in place of ours through the loader's class prefix.
class SubstitutedTickerView : public GWTickerView {
public:
    std::string className() const override { return "XYTickerView"; }
};
class SubstitutedDashboard : public GWTabbedDashboardController {
public:
    std::string className() const override { return "XYTabbedDashboardController"; }
};
// The game's own game profile page, known by its type whatever its class is called.
class SubstitutedProfilePage : public ProfilePage {
public:
    std::string className() const override { return "XYGameProfileController"; }
};
const ClassRegistrar<SubstitutedProfilePage> kSubstitutedProfile("XYGameProfileController");
const ClassRegistrar<SubstitutedTickerView> kSubstitutedTicker("XYTickerView");
const ClassRegistrar<SubstitutedDashboard> kSubstitutedDashboard("XYTabbedDashboardController");

class TabbedDashboardTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        registerTabbedDashboardClasses();
        GWTickerProxy::sharedInstance()->reset();
        for (const char* m : {"First news", "Second news"})
            server->state().database.execute("INSERT INTO tickers (message, date) VALUES (?, ?)",
                                             {std::string(m), std::string("2026-12-12T10:00:00Z")});
    }
    void TearDown() override {
        setSystemVersionForTesting(std::nullopt);
        loop().advance(2);   // animations under way end (their delegates hold the views they move)
        bridge.reset();
        surface.reset();
        GWTickerProxy::sharedInstance()->reset();
        ShellFixture::TearDown();
    }
    // One frame as the player sees it: the game clears to green, the views are laid over it.
    Image frame() {
        test::MesaAllocations mesaKeepsItsCompilerState;
        if (!surface) {
            std::string error;
            surface = test::openSoftwareSurface(&error);
            EXPECT_TRUE(surface) << error;
            if (!surface) return {};
            bridge = std::make_unique<ScreenBridge>(*surface);
        }
        surface->beginFrame();
        glClearColor(0.2f, 0.45f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        surface->present();
        return surface->readFrame();
    }
    GWTabbedDashboardController* dashboard() const {
        return dynamic_cast<GWTabbedDashboardController*>(root() ? root()->contentController() : nullptr);
    }
    std::unique_ptr<DrawingSurface> surface;
    std::unique_ptr<ScreenBridge> bridge;

    GWTabBarItem* tab(size_t i) const { return dashboard()->tabBarItems().at(i).get(); }
    // Runs the loop, the virtual clock moving 50 ms a turn, until `done` (20 real seconds at most).
    bool within(const std::function<bool()>& done) {
        return loop().runUntil([&] {
            loop().advance(0.05);
            return done();
        }, 20);
    }
    size_t tickerRequests() const {
        size_t n = 0;
        for (const auto& r : server->requests()) n += r.path == "tickers.xml";
        return n;
    }
};

// The counts change while the dashboard is open (a page loads the inbox, a challenge arrives): the
// tabs' badges follow at once, whichever page is shown.
TEST_F(TabbedDashboardTest, TheTabsBadgesFollowTheCountsWhileOpen) {
    startAndLogIn();
    GameweaveUserOptions::setUnviewedChallengesCount(0);
    GameweaveUserOptions::setPendingFriendsCount(0);
    GameweaveUserOptions::setUnreadIMCount(0, 0, 0);
    openDashboard();
    ASSERT_TRUE(dashboard());
    const int announcements = tab(0)->badgeView()->value();
    GameweaveUserOptions::setPendingFriendsCount(2);
    GameweaveUserOptions::setUnreadIMCount(1000);
    EXPECT_EQ(tab(1)->badgeView()->value(), 1002);
    GameweaveUserOptions::setUnviewedChallengesCount(4);
    EXPECT_EQ(tab(0)->badgeView()->value(), announcements + 4);
    GameweaveUserOptions::setUnreadIMCount(0);
    EXPECT_EQ(tab(1)->badgeView()->value(), 2);
}

TEST_F(TabbedDashboardTest, OpensOnItsThreeTabsWithBadgesAndEachTabsFirstPage) {
    startAndLogIn();
    GameweaveUserOptions::setUnviewedChallengesCount(2);
    GameweaveUserOptions::setPendingFriendsCount(1);
    GameweaveUserOptions::setUnreadIMCount(3);
    openDashboard();
    ASSERT_TRUE(dashboard());

    struct Expected {
        const char* page;
        const char* title;
        const char* badge;
    };
    const Expected expected[] = {{"GameProfile", "Brainloaf", "2"}, {"MyWeave", "My Weave", "4"}, {"GameDiscovery", "Games", "0"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tab(i)->viewControllerName(), expected[i].page);
        EXPECT_EQ(tab(i)->name(), expected[i].title);
        EXPECT_FALSE(tab(i)->isDisabled());
        EXPECT_EQ(tab(i)->badgeView()->value(), std::stoi(expected[i].badge)) << expected[i].page;
    }
    EXPECT_EQ(tab(0)->gameweaveDisabledViewControllerName(), "EnableGameweaveInDashboard");

    // Each tab's first page, in a stack of its own; the first is titled with the game's name.
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(driver.tap(tab(i)->button()));
        loop().advance(0.5);
        auto* stack = dynamic_cast<GWTabbedDashboardPageController*>(tab(i)->viewController());
        ASSERT_TRUE(stack) << expected[i].page;
        ASSERT_EQ(stack->viewControllers().size(), 1u);
        EXPECT_EQ(stack->topViewController()->className(), std::string("GW") + expected[i].page + "Controller");
        EXPECT_TRUE(driver.findByText(std::string(expected[i].page) + " page")) << expected[i].page;
        for (size_t j = 0; j < 3; ++j) {
            if (auto* other = dynamic_cast<GWNavigationController*>(tab(j)->viewController())) {
                EXPECT_EQ(other->isInHiddenTab(), j != i);
            }
        }
    }
    EXPECT_EQ(tab(0)->viewController() ? static_cast<NavigationController*>(tab(0)->viewController())->topViewController()->title()
                                       : std::string(),
              "Brainloaf");
}

TEST_F(TabbedDashboardTest, OfflineOnlyTheFirstTabAndOnlineAgainAllOfThem) {
    startAndLogIn();
    openDashboard();
    GameweaveHooks::switchToOfflineDashboard();
    EXPECT_FALSE(tab(0)->isDisabled());
    EXPECT_TRUE(tab(1)->isDisabled());
    EXPECT_TRUE(tab(2)->isDisabled());
    Ref<ViewController> firstStack(tab(0)->viewController());

    GameweaveUserOptions::setPendingFriendsCount(5);
    GameweaveHooks::switchToOnlineDashboard();
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(tab(i)->isDisabled());
    EXPECT_EQ(tab(1)->badgeView()->value(), 5);
    // The first tab's stack is made again when it shows next.
    dashboard()->showTabAtIndex(0);
    loop().advance(0.5);
    EXPECT_NE(tab(0)->viewController(), firstStack.get());
}

TEST_F(TabbedDashboardTest, ASubstitutedDashboardClassBringsItsOwnTickerAndModeSwitches) {
    std::vector<std::string> switched;
    struct Restore {
        ~Restore() {
            GWTabbedDashboardController::registerModeSwitches("XYTabbedDashboardController", {}, {});
            GWControllerLoader::setOverrideClassNamePrefix(std::nullopt);
            GWControllerLoader::setOverrideAssetFileSuffix(std::nullopt);
        }
    } restore;
    startAndLogIn();
    // The game names its own classes once the SDK has set the loader's names.
    GWControllerLoader::setOverrideClassNamePrefix(std::string("XY"));
    GWControllerLoader::setOverrideAssetFileSuffix(std::string("Xy"));
    GWTabbedDashboardController::registerModeSwitches(
        "XYTabbedDashboardController", [&](GWTabbedDashboardController*) { switched.push_back("offline"); },
        [&](GWTabbedDashboardController*) { switched.push_back("online"); });
    openDashboard();
    ASSERT_TRUE(dynamic_cast<SubstitutedDashboard*>(dashboard()));
    auto* ticker = dynamic_cast<SubstitutedTickerView*>(dashboard()->tickerView());
    ASSERT_TRUE(ticker);
    // Set up as ours would be: over the dashboard's top 24 points, its close button wired.
    EXPECT_EQ(ticker->frame(), Rect(0, 0, dashboard()->hostView()->bounds().width(), GWTabbedDashboardController::kTickerHeight));
    EXPECT_EQ(ticker->xButton()->frame().maxX(), ticker->bounds().width());
    EXPECT_EQ(ticker->delegate(), dashboard());
    // The game's profile page stands first, titled with the game's name as ours would be.
    loop().advance(0.5);
    auto* gameStack = dynamic_cast<NavigationController*>(tab(0)->viewController());
    ASSERT_TRUE(gameStack && gameStack->topViewController());
    EXPECT_EQ(gameStack->topViewController()->className(), "XYGameProfileController");
    EXPECT_EQ(gameStack->topViewController()->title(), "Brainloaf");

    // The class's own switches run in place of ours.
    GameweaveHooks::switchToOfflineDashboard();
    GameweaveHooks::switchToOnlineDashboard();
    EXPECT_EQ(switched, (std::vector<std::string>{"offline", "online"}));
    EXPECT_FALSE(tab(1)->isDisabled());
    ASSERT_TRUE(driver.tap(ticker->xButton()));
    loop().advance(0.6);
    EXPECT_EQ(root(), nullptr);
}

TEST_F(TabbedDashboardTest, GoingOfflineShowsTheGameTabAtItsRootAndRedrawsItsProfilePage) {
    startAndLogIn();
    openDashboard();
    auto* gameStack = dynamic_cast<NavigationController*>(tab(0)->viewController());
    ASSERT_TRUE(gameStack);
    gameStack->pushViewController(make<GWViewController>(), false);
    ASSERT_TRUE(driver.tap(tab(1)->button()));
    loop().advance(0.5);
    ProfilePage::sRefreshes = 0;

    GameweaveHooks::switchToOfflineDashboard();
    EXPECT_EQ(dashboard()->selectedViewController(), gameStack);
    EXPECT_EQ(gameStack->viewControllers().size(), 1u);
    EXPECT_TRUE(dynamic_cast<ProfilePage*>(gameStack->topViewController()));
    EXPECT_EQ(ProfilePage::sRefreshes, 1);
    // Only a change redraws it.
    GameweaveHooks::switchToOfflineDashboard();
    EXPECT_EQ(ProfilePage::sRefreshes, 1);
}

// A page pushed without animation keeps its right bar button over the bar's own views once the bar
// has put them in order (0.05 s after the push).
TEST_F(TabbedDashboardTest, APushedPagesRightButtonStaysInFrontOfTheBar) {
    startAndLogIn();
    openDashboard();
    auto* gameStack = dynamic_cast<NavigationController*>(tab(0)->viewController());
    ASSERT_TRUE(gameStack);
    auto page = make<GWViewController>();
    page->setTitle("A title long enough to reach the right-hand button of the bar");
    page->setRightBarButton(make<BarButton>(BarButtonSystemItem::Done));
    gameStack->pushViewController(page, false);
    loop().advance(0.1);
    Button* button = page->rightBarButton();
    ASSERT_TRUE(button && button->superview());
    EXPECT_EQ(button->superview()->subviews().back().get(), button);
}

TEST_F(TabbedDashboardTest, TheTickerScrollsTheServersMessagesInTurn) {
    startAndLogIn();
    openDashboard();
    GWTickerView* ticker = dashboard()->tickerView();
    ASSERT_TRUE(loop().runUntil([&] { return ticker->scrollInProgress(); }));
    EXPECT_EQ(tickerRequests(), 1u);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ticker->scrollInProgress());
        shown.push_back(ticker->text());
        // The next message starts as the last one leaves the bar.
        loop().advance((Font::system(10).widthOf(shown.back()) + 480) / GWTickerView::kPointsPerSecond + 0.01);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Second news", "First news", "Second news", "First news"}));
    EXPECT_EQ(tickerRequests(), 1u);   // fetched once for the process
}

TEST_F(TabbedDashboardTest, TheServersInitialContentShowsOnceAndTheTickerWaitsUnderIt) {
    server->state().settings.set("initial_dashboard_modal_content_url", "web_views/dashboard_welcome");
    startAndLogIn();
    openDashboard();
    ASSERT_TRUE(dashboard()->modalDashboardContentController());
    loop().advance(0.6);   // presented 0.5 s after the slide ended
    ASSERT_EQ(root()->modalViewController(), dashboard()->modalDashboardContentController());
    EXPECT_TRUE(GameweaveUserOptions::initialDashboardModalContentURL().empty());

    // Under the modal page the ticker finishes its message and waits.
    GWTickerView* ticker = dashboard()->tickerView();
    ASSERT_TRUE(loop().runUntil([&] { return ticker->scrollInProgress(); }));
    loop().advance(30);
    EXPECT_FALSE(ticker->scrollInProgress());

    // The page's "Close" dismisses it; the ticker goes on within 5 s.
    auto* web = dashboard()->modalDashboardContentController();
    ASSERT_TRUE(within([&] { return web->topViewController() && web->topViewController()->rightBarButton(); }));
    ASSERT_TRUE(within([&] { return web->webView()->alpha() == 1; }));
    // The first draws size the page to the view at the compositor's scale; then its pixels come.
    ASSERT_TRUE(loop().runUntil([&] {
        frame();
        Ref<Picture> page = web->webView()->snapshot();
        Rect f = web->webView()->frame();
        return page && page->width() == int(f.width()) && page->pixel(10, 10)[0] < 250;
    }, 20));
    loop().advance(1);   // the loading overlay fades out
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/tabs/golden/initial_web_content.png", 2));
    ASSERT_TRUE(driver.tap(web->topViewController()->rightBarButton()));
    ASSERT_TRUE(within([&] { return root()->modalViewController() == nullptr; }));
    loop().advance(5.1);
    EXPECT_TRUE(ticker->scrollInProgress());
}

TEST_F(TabbedDashboardTest, A20SystemKeepsTheServersInitialContentToItself) {
    server->state().settings.set("initial_dashboard_modal_content_url", "web_views/dashboard_welcome");
    setSystemVersionForTesting("2.0");
    startAndLogIn();
    openDashboard();
    ASSERT_TRUE(dashboard()->modalDashboardContentController());
    loop().advance(0.6);
    EXPECT_EQ(root()->modalViewController(), nullptr);
    EXPECT_TRUE(GameweaveUserOptions::initialDashboardModalContentURL().empty());   // offered once all the same
}

// What the player sees: the dashboard slid in over the game with the first tab's page, the badges and
// a ticker message two seconds into its scroll; offline, the last two tabs greyed.
TEST_F(TabbedDashboardTest, OverTheGameOnlineAndOffline) {
    startAndLogIn();
    // The ticker's list is fetched first, so that the message starts with the dashboard.
    struct Drop : GWTickerProxyRecipient {
        void newTickerMessage(const std::string&) override {}
    } drop;
    GWTickerProxy::getNextMessage(&drop);
    ASSERT_TRUE(loop().runUntil([] { return GWTickerProxy::sharedInstance()->hasMessages(); }));
    GameweaveUserOptions::setUnviewedChallengesCount(2);
    GameweaveUserOptions::setPendingFriendsCount(1);
    openDashboard();
    loop().advance(1.4);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/tabs/golden/tabbed_dashboard.png", 2));

    GameweaveHooks::switchToOfflineDashboard();
    loop().advance(0.5);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/tabs/golden/tabbed_dashboard_offline.png", 2));
}

TEST_F(TabbedDashboardTest, TheTickersCloseButtonDismissesTheDashboard) {
    startAndLogIn();
    openDashboard();
    ASSERT_TRUE(driver.tap(dashboard()->tickerView()->xButton()));
    loop().advance(0.6);
    EXPECT_FALSE(GameweaveDashboardLaunch::isShowingFullScreen());
    EXPECT_EQ(root(), nullptr);
}

}  // namespace
}  // namespace gw::testing
