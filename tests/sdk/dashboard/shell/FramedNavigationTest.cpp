// The framed navigation stack: which decorations each page gets and how they slide, the banner strip,
// the keyboard allowance, the per-page player context and an account switch; and the shell's common
// cells (player banner, default leading row).

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/dashboard/shell/GWDefaultLeadingCell.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/dashboard/shell/GWPlayerBannerCell.h"
#include "sdk/dashboard/shell/GWShellClasses.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/navigation/GWLoadingController.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "tests/support/TestEnvironment.h"

namespace gw::testing {
namespace {

Ref<GWUser> player(const char* id, const char* name) {
    auto user = make<GWUser>();
    user->setResourceId(std::string(id));
    user->setName(name);
    user->setLastPlayedGameName("Brainloaf");
    user->setGamerScore(1505);
    return user;
}

class Page : public GWViewController {};

// A page with a banner strip showing `user` through the cell `cellName`.
class BannerPage : public GWViewController, public GWBannerProvider, public GWProfileFrame {
public:
    BannerPage(std::string cellName, Ref<GWUser> user) : mCellName(std::move(cellName)), mUser(std::move(user)) {}
    bool isBannerAvailableNow() override { return true; }
    std::string bannerCellControllerName() override { return mCellName; }
    Ref<Object> getBannerResource() override { return mUser; }
    void onBannerClicked() override { ++clicks; }
    void profileUsersChanged(GWUser* user, GWUser* compared) override {
        changes.push_back((user ? user->name() : "-") + "/" + (compared ? compared->name() : "-"));
    }
    int clicks = 0;
    std::vector<std::string> changes;

private:
    std::string mCellName;
    Ref<GWUser> mUser;
};

class FramedNavigationTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ViewAnimation::reset();
        registerDashboardShellClasses();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window->setHidden(true);
        NotificationCenter::defaultCenter().removeAll();
        PlatformTest::TearDown();
    }
    Ref<GWFramedNavigationController> show(const Ref<ViewController>& root) {
        auto nav = make<GWFramedNavigationController>(root);
        nav->view()->setFrame(Rect(0, 0, 480, 320));  // the landscape dashboard
        window->addSubview(nav->view());
        nav->viewWillAppear(false);
        nav->viewDidAppear(false);
        return nav;
    }

    Ref<Window> window = make<Window>();
    ViewDriver driver;
};

TEST_F(FramedNavigationTest, TheBarShowsOnPushedPagesAndOnPagesWithAButton) {
    auto root = make<Page>();
    auto nav = show(root);
    EXPECT_FALSE(nav->visibilityDoes().showNavBar);  // a root page without a right button
    EXPECT_TRUE(nav->isNavigationBarHidden());
    auto second = make<Page>();
    nav->pushViewController(second, false);
    EXPECT_TRUE(nav->visibilityDoes().showNavBar);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // The page's content sits inside the frame: 8 points down from the bar, 6 in from the sides.
    auto* wrapper = dynamic_cast<GWFramedContentWrapperView*>(second->view());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->contentInsets(), (EdgeInsets{8, 6, 8, 6}));
    EXPECT_EQ(nav->frameView()->frame(), Rect(0, 44, 480, 276));
    nav->popViewController(false);
    nav->setNavigationBarHidden(true);
    nav->pushViewController(second, false);
    EXPECT_FALSE(nav->visibilityDoes().showNavBar);  // asked for hidden
    nav->popViewController(false);
    nav->setNavigationBarHidden(false);
    GWNavigationController::addCloseButtonToViewController(root.get(), [] {});
    nav->refreshBanner();
    EXPECT_TRUE(nav->visibilityDoes().showNavBar);  // a root page with a right button
}

TEST_F(FramedNavigationTest, AnAnimatedPushSlidesTheBarInWithThePage) {
    auto nav = show(make<Page>());
    const Rect tucked(0, -44, 480, 44);
    EXPECT_EQ(nav->navigationBar()->frame(), tucked);
    nav->pushViewController(make<Page>(), true);
    loop().advance(0.3);  // the page slides in; the bar waits for it
    loop().advance(0.16);
    double y = nav->navigationBar()->layer()->presentation().frame().y();
    EXPECT_GT(y, -44);
    EXPECT_LT(y, 0);
    loop().advance(0.2);
    EXPECT_EQ(nav->navigationBar()->layer()->presentation().frame().y(), 0);
    nav->popViewController(true);
    loop().advance(0.3 + 0.325 + 0.05);
    EXPECT_EQ(nav->navigationBar()->frame(), tucked);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

// The frame and the banner strip lie over the pages; a page's loading overlay, asked for through the
// plain dashboard navigation, lies over the page just below the frame, so a tap on it reaches no page.
TEST_F(FramedNavigationTest, TheLoadingOverlayLiesOverThePageBelowTheFrame) {
    auto nav = show(make<Page>());
    auto page = make<Page>();
    nav->pushViewController(page, false);
    const auto& layers = nav->view()->subviews();
    auto at = [&](const View* v) { return std::find_if(layers.begin(), layers.end(), [v](const Ref<View>& s) { return s.get() == v; }) - layers.begin(); };
    EXPECT_LT(at(page->view()->superview()), at(nav->frameView()));
    EXPECT_LT(at(nav->frameView()), at(nav->bannerView()));
    page->showLoadingScreen();
    ASSERT_TRUE(nav->loadingController());
    View* overlay = nav->loadingController()->view();
    ASSERT_EQ(overlay->superview(), nav->view());
    EXPECT_EQ(at(overlay) + 1, at(nav->frameView()));
    EXPECT_GT(at(overlay), at(page->view()->superview()));
    View* hit = driver.tap(page->view());
    EXPECT_TRUE(hit && hit->isDescendantOf(overlay));
    page->hideLoadingScreen();
}

// A page's own bottom view stands beside the stack's view, in its superview, and is placed along the
// stack's bottom edge there.
TEST_F(FramedNavigationTest, ABottomViewStandsInTheStacksSuperview) {
    struct BoxPage : GWViewController, GWCustomBottomView {
        Ref<View> box = make<View>(Rect(0, 0, 480, 40));
        Ref<View> getBottomView() override { return box; }
    };
    auto holder = make<View>(Rect(0, 20, 480, 300));
    window->addSubview(holder);
    auto nav = make<GWFramedNavigationController>(make<Page>());
    nav->view()->setFrame(Rect(0, 10, 480, 280));
    holder->addSubview(nav->view());
    auto page = make<BoxPage>();
    nav->pushViewController(page, false);
    EXPECT_EQ(page->box->superview(), holder.get());
    EXPECT_EQ(page->box->frame(), Rect(0, 10 + 280 - 40, 480, 40));
    nav->popViewController(false);
    EXPECT_EQ(page->box->superview(), nullptr);
}

TEST_F(FramedNavigationTest, ABannerPageGetsItsBannerAndABrokenOneNoStrip) {
    auto nav = show(make<Page>());
    auto mayor = player("17", "Mayor Brains");
    auto page = make<BannerPage>("PlayerBanner", mayor);
    nav->pushViewController(page, false);
    EXPECT_TRUE(nav->visibilityDoes().showBanner);
    auto* banner = dynamic_cast<GWPlayerBannerCell*>(nav->bannerView()->bannerSubview());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->playerNameLabel()->text(), "Mayor Brains");
    EXPECT_EQ(banner->nowPlayingLabel()->text(), "Last played Brainloaf");
    EXPECT_EQ(banner->weavePtsLabel()->text(), "1505");
    EXPECT_EQ(nav->bannerView()->frame().size, (Size{320, 58}));  // no SDK: the dashboard stands in portrait
    EXPECT_EQ(nav->bannerView()->frame().y(), 44);
    // The content starts under the banner, overlapping its last 9 points.
    EXPECT_EQ(nav->frameView()->frame().y(), 44 + 58 - 9);
    auto* wrapper = dynamic_cast<GWFramedContentWrapperView*>(page->view());
    EXPECT_EQ(wrapper->contentInsets().top, 8 + 58 - 9);
    driver.tap(banner->playerNameLabel());
    EXPECT_EQ(page->clicks, 1);
    // A cell that is no banner: no strip at all, and the page's wish is dropped.
    auto broken = make<BannerPage>("TrailingViewAll", mayor);
    nav->pushViewController(broken, false);
    EXPECT_FALSE(nav->visibilityDoes().showBanner);
    EXPECT_FALSE(nav->visibilityShould().showBanner);
    EXPECT_EQ(nav->bannerView()->bannerSubview(), nullptr);
    EXPECT_EQ(nav->frameView()->frame().y(), 44);
}

TEST_F(FramedNavigationTest, TheKeyboardTakesItsHeightOffTheContentFrame) {
    auto nav = show(make<Page>());
    nav->pushViewController(make<Page>(), false);
    double full = nav->frameView()->frame().height();
    nav->adjustForKeyboard(true, 162);
    EXPECT_EQ(nav->frameView()->frame().height(), full - 162);
    nav->adjustForKeyboard(false, 0);
    EXPECT_EQ(nav->frameView()->frame().height(), full);
}

TEST_F(FramedNavigationTest, PagesKeepTheirPlayersAndHearAComparison) {
    auto nav = show(make<Page>());
    auto ann = player("21", "Officer Ann");
    auto zed = player("22", "Zed");
    auto page = make<BannerPage>("PlayerBanner", ann);
    nav->pushViewControllerInContextOfUser(page, false, ann);
    EXPECT_EQ(nav->currentUser(), ann.get());
    EXPECT_EQ(GWPageContext::of(page.get()), nav.get());
    auto next = make<Page>();
    nav->pushViewController(next, false);  // the context carries over
    EXPECT_EQ(nav->currentUser(), ann.get());
    nav->popViewController(false);
    nav->pickerFinishedWithSelectedUser(zed.get());
    EXPECT_EQ(nav->comparisonUser(), zed.get());
    ASSERT_EQ(page->changes.size(), 1u);
    EXPECT_EQ(page->changes[0].substr(page->changes[0].find('/')), "/Zed");
    nav->popViewController(false);
    EXPECT_EQ(nav->controllerInfos().size(), 1u);
}

TEST_F(FramedNavigationTest, AnAccountSwitchReplacesThePreviousPlayerEverywhere) {
    auto nav = show(make<Page>());
    auto ann = player("21", "Officer Ann");
    auto zed = player("22", "Zed");
    nav->pushViewControllerInContextOfUser(make<BannerPage>("PlayerBanner", ann), false, ann);
    nav->pushViewControllerInContextOfLocalUserComparedTo(make<Page>(), false, ann);
    NotificationCenter::defaultCenter().post(
        Notification{GWNSNotificationUserChanged, nullptr,
                     Value::dict({{GWNSNotificationInfoPreviousUser, ann->archive()}, {GWNSNotificationInfoCurrentUser, zed->archive()}})});
    // The player the switch names takes Ann's place; a page about her loses its comparison.
    const auto& infos = nav->controllerInfos();
    ASSERT_EQ(infos.size(), 3u);
    ASSERT_TRUE(infos[1]->user);
    EXPECT_EQ(infos[1]->user->userId(), "22");
    EXPECT_FALSE(infos[1]->comparedToUser);
    ASSERT_TRUE(infos[1]->banner);
    auto* shown = dynamic_cast<GWUser*>(infos[1]->banner->resource());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->userId(), "22");
    ASSERT_TRUE(infos[2]->comparedToUser);
    EXPECT_EQ(infos[2]->comparedToUser->userId(), "22");
}

TEST_F(FramedNavigationTest, APlayerBannerWithNobodyShowsOnlyTheOfflineBackground) {
    auto cell = make<GWPlayerBannerCell>();
    cell->setFrame(Rect(0, 0, 480, 58));
    cell->changeResource(nullptr);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->subviews().size(), 1u);
    EXPECT_EQ(cell->bgView()->frame(), Rect(0, 0, 480, 58));
    EXPECT_EQ(cell->playerNameLabel(), nullptr);
    // Another player online: "ONLINE" and what they play now.
    auto zed = player("22", "Zed");
    zed->setOnline(true);
    cell->changeResource(zed);
    ASSERT_NE(cell->onlineStatusLabel(), nullptr);
    EXPECT_EQ(cell->onlineStatusLabel()->text(), "ONLINE");
    EXPECT_EQ(cell->nowPlayingLabel()->text(), "playing Brainloaf");
}

TEST_F(FramedNavigationTest, TheLeadingRowMakesRoomOnlyForIconsInTheWay) {
    auto cell = make<GWDefaultLeadingCell>();
    View* text = cell->headerContainerView();
    text->setFrame(Rect(10, 0, 200, 44));  // ends at 210, short of both right icons
    cell->enableRightIconView();
    EXPECT_EQ(text->frame(), Rect(10, 0, 200, 44));
    text->setFrame(Rect(10, 0, 300, 44));
    cell->enableSecondFromRightIconView();  // at x 244: the text ends 10 before it
    EXPECT_EQ(text->frame(), Rect(10, 0, 224, 44));
    cell->enableLeftIconView();  // the left icon ends at 38
    EXPECT_EQ(text->frame().x(), 48);
    cell->disableBothRightIconViews();
    EXPECT_EQ(text->frame().width(), 320 - 2 * 48);
    int taps = 0;
    cell->setCallbackTarget([&] { ++taps; });
    cell->onClickedLeftIcon();
    EXPECT_EQ(taps, 1);

    // A landscape table's width: the right icons keep to the right edge and the text takes the room.
    auto wide = make<GWDefaultLeadingCell>();
    wide->setFrame(Rect(0, 0, 480, 44));
    wide->layoutIfNeeded();
    EXPECT_EQ(wide->rightIconView()->frame().maxX(), 480 - 6);
    EXPECT_EQ(wide->secondFromRightIconView()->frame().x(), 244 + 160);
    EXPECT_EQ(wide->headerContainerView()->frame().width(), 300 + 160);
}

}  // namespace
}  // namespace gw::testing
