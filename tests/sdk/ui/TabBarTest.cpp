// The tab bar: pages loaded by name when first shown, a second tap popping to the root, the page shown
// before approval, restacking, badges, image tabs, the segmented header, and the navigation
// controller sliding the bar away under pages with their own bottom view.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/ClassRegistry.h"
#include "sdk/ui/loader/GWDashboardClasses.h"
#include "sdk/ui/loader/GWLayout.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/tabbar/GWSegmentedView.h"
#include "sdk/ui/tabbar/GWTabBarController.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "tests/sdk/ui/DashboardTest.h"

namespace gw {
namespace {

class Plain : public GWViewController {};
class WithBottom : public GWViewController, public GWCustomBottomView {};

// A host that says whether the player approved Gameweave.
class ApprovalHost : public test::TestHost {
public:
    bool hasUserApprovedWeave() const override { return approved; }
    bool approved = false;
};

class TabBarTest : public test::DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        GWDashboardHost::install(&approval);
        ClassRegistry::registerClass("GWHomeController", [] {
            auto root = make<Plain>();
            root->setTitle("Home");
            return Ref<Object>(make<GWNavigationController>(root));
        });
        ClassRegistry::registerClass("GWFriendsController", [] {
            auto page = make<Plain>();
            page->setTitle("Friends");
            return Ref<Object>(page);
        });
        ClassRegistry::registerClass("GWApproveController", [] {
            auto page = make<Plain>();
            page->setTitle("Approve");
            return Ref<Object>(page);
        });
        tabs = make<GWTabBarController>(Rect(0, 0, 320, 480));
        window = make<Window>();
        window->addSubview(tabs->containerView());
        window->makeKeyAndVisible();
        tabs->addViewController("Home", "", "Home", "", "", "", std::nullopt);
        tabs->addViewController("Friends", "Approve", "Friends", "", "", "", std::string("3"));
    }
    void TearDown() override {
        tabs->forceUnloadAllTabs();
        tabs.reset();
        DashboardTest::TearDown();
    }
    ApprovalHost approval;
    Ref<GWTabBarController> tabs;
};

TEST_F(TabBarTest, ASecondTapOnTheSelectedTabPopsItsStackToTheRoot) {
    GWTabBar* bar = tabs->tabBar();
    tabs->showTabNamed("Home");
    auto* home = dynamic_cast<GWNavigationController*>(tabs->selectedViewController());
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->view()->superview() == tabs->containerView());
    home->pushViewController(make<Plain>(), false);
    ASSERT_EQ(home->viewControllers().size(), 2u);

    bar->showTabNamed("Friends");  // another tab: the stack stays
    bar->showTabNamed("Home");
    EXPECT_EQ(home->viewControllers().size(), 2u);
    bar->items()[0]->didTapTabItem();  // the selected tab again
    loop().advance(1);
    EXPECT_EQ(home->viewControllers().size(), 1u);
}

TEST_F(TabBarTest, ATabShowsItsPageBeforeApprovalAndTheRealOneOnceReloaded) {
    GWTabBar* bar = tabs->tabBar();
    bar->showTabNamed("Friends");
    EXPECT_EQ(tabs->selectedViewController()->title(), "Approve");
    approval.approved = true;
    bar->unloadTabBarItemNamed("Friends");
    EXPECT_EQ(tabs->selectedViewController()->title(), "Friends");
    EXPECT_EQ(bar->selectedTab()->name(), "Friends");
}

TEST_F(TabBarTest, BadgesShowTheirNumberAndHideAtZero) {
    GWTabBarItem* friends = tabs->tabBarItems()[1].get();
    EXPECT_FALSE(friends->badgeView()->isHidden());
    EXPECT_EQ(friends->badgeView()->value(), 3);
    friends->setBadgeValue("0");
    EXPECT_TRUE(friends->badgeView()->isHidden());
    tabs->tabBar()->setBadgeValue(12, "Friends");
    EXPECT_FALSE(friends->badgeView()->isHidden());

    // A page's badge reaches the tab that shows it.
    tabs->showTabNamed("Friends");
    static_cast<GWViewController*>(tabs->selectedViewController())->setBadgeValue("5");
    EXPECT_EQ(friends->badgeView()->value(), 5);

    // A new count grows the badge about its centre; the item's next layout anchors it at the item's
    // top right by its own width.
    GWTabBar* bar = tabs->tabBar();
    for (const char* count : {"7", "1234"}) {
        const double centre = friends->badgeView()->frame().midX();
        friends->setBadgeValue(count);
        EXPECT_NEAR(friends->badgeView()->frame().midX(), centre, 1) << count;
        friends->setNeedsLayout();
        friends->layoutIfNeeded();
        Rect badge = friends->badgeView()->frame();
        EXPECT_NEAR(badge.maxX(), friends->bounds().width() + bar->badgeOffset.x, 1) << count;
        EXPECT_NEAR(badge.midY(), badge.height() / 2 + bar->badgeOffset.y, 1) << count;
    }
}

// A number widens the badge by the text's width beyond the label's, d: its left edge moves left by
// d / 2 rounded up, its right edge right by the rest, and the whole number fits its label. The same
// number again moves nothing.
TEST_F(TabBarTest, ABadgeWidensByTheTextsExtraWidthAboutItsCentre) {
    for (int value : {1, 9, 12, 99, 100, 999, 1000, 12345, 2147483647}) {
        SCOPED_TRACE(value);
        Ref<GWBadgeView> badge = GWBadgeView::redBadge();
        badge->setFrame(Rect(100, 10, 29, 29));
        Label* label = badge->label();
        const std::string text = std::to_string(value);
        const double d = label->font().widthOf(text) - label->frame().width();
        badge->setValue(value);
        Rect f = badge->frame();
        EXPECT_DOUBLE_EQ(f.x(), 100 - std::ceil(d / 2));
        EXPECT_NEAR(f.maxX(), 129 + d - std::ceil(d / 2), 1e-9);
        EXPECT_NEAR(label->frame().width(), label->font().widthOf(text), 1e-9);
        auto lines = label->displayedLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, text);
        badge->setValue(value);
        EXPECT_EQ(badge->frame(), f);
        // A frame of the page's own is raised to the minimum, and to the count's width about its
        // centre: the whole number still shows.
        badge->setFrame(Rect(50, 10, 20, 20));
        EXPECT_EQ(badge->frame().height(), 29);
        EXPECT_NEAR(badge->frame().midX(), 64.5, 1);
        EXPECT_GE(label->frame().width() + 1e-9, label->font().widthOf(text));
        EXPECT_EQ(label->displayedLines().at(0).text, text);
    }
}

TEST_F(TabBarTest, RestackingFollowsTheSelectionUnlessTurnedOff) {
    GWTabBar* bar = tabs->tabBar();
    auto order = [&] {
        std::vector<std::string> names;
        for (const auto& v : bar->subviews())
            if (auto* item = dynamic_cast<GWTabBarItem*>(v.get())) names.push_back(item->name());
        return names;
    };
    bar->showTabNamed("Home");
    EXPECT_EQ(order(), (std::vector<std::string>{"Friends", "Home"}));
    bar->changeZOrderOnTap = false;
    bar->showTabNamed("Friends");
    EXPECT_EQ(order(), (std::vector<std::string>{"Friends", "Home"}));
}

TEST_F(TabBarTest, ImageTabsAreAsWideAsTheirImagesSideBySide) {
    GWTabBar bar(Rect(0, 0, 320, 49));
    bar.style = 2;
    bar.leftPadding = 7;
    bar.addSegmentNamed("a", Picture::filled(40, 30, Color::black()), nullptr, nullptr);
    bar.addSegmentNamed("b", Picture::filled(60, 30, Color::black()), nullptr, nullptr);
    bar.layoutSubviews();
    EXPECT_EQ(bar.items()[0]->frame(), Rect(7, 0, 40, 49));
    EXPECT_EQ(bar.items()[1]->frame(), Rect(47, 0, 60, 49));
}

// A page with one operation per segment.
class SegmentPage : public Object {
public:
    void pending() { calls.push_back("Pending"); }
    void history() { calls.push_back("History"); }
    void sent() { calls.push_back("Sent"); }
    std::vector<std::string> calls;
};

// A subclass's own bar is the one the controller makes and puts in its container; a plain bar's
// label colours are opaque greys.
TEST_F(TabBarTest, ASubclassesBarIsTheOneMade) {
    struct ImageTabs : GWTabBarController {
        using GWTabBarController::GWTabBarController;
        Ref<GWTabBar> createTabBar() override {
            auto bar = make<GWTabBar>(Rect(0, 0, 320, 60));
            bar->style = 2;
            return bar;
        }
    };
    auto tabbed = make<ImageTabs>(Rect(0, 0, 320, 480));
    EXPECT_EQ(tabbed->tabBar()->style, 2);
    EXPECT_EQ(tabbed->tabBar()->superview(), tabbed->containerView());
    EXPECT_EQ(tabbed->tabBar()->delegate, tabbed.get());
    EXPECT_EQ(tabs->tabBar()->frame(), Rect(0, 480 - 49, 320, 49));

    GWTabBar plain(Rect(0, 0, 320, 49));
    EXPECT_EQ(plain.inactiveTextColor, Color::white(0.5));
    EXPECT_EQ(plain.disabledTextColor, Color::white(0.25));
}

// Made from a layout, the segmented view takes its own settings over the layout's, its height too.
TEST_F(TabBarTest, ASegmentedViewFromALayoutHasTheSegmentsHeight) {
    registerDashboardClasses();
    Value segments = Value::dict({{"class", "GWSegmentedView"}, {"frame", Value::array({0, 3, 320, 10})}});
    Value root = Value::dict({{"objects", Value::array({segments})}});
    std::string error;
    auto objects = GWLayout::instantiate(root, "Header.layout", nullptr, &error);
    ASSERT_TRUE(objects) << error;
    auto* bar = dynamic_cast<GWSegmentedView*>((*objects)[0].get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), Rect(0, 3, 320, 33));
    EXPECT_EQ(bar->style, 1);
}

TEST_F(TabBarTest, TheSegmentedHeaderCallsOnlyThePickedSegmentsCallback) {
    auto header = make<GWTabbedPageHeaderController>();
    auto page = make<SegmentPage>();
    header->addTab("Pending", &SegmentPage::pending);
    header->addTab("History", &SegmentPage::history);
    header->addTab("Sent", &SegmentPage::sent);
    header->tabBar()->items()[1]->didTapTabItem();  // no target yet: nobody to call
    header->setCallbackTarget(page.get());
    EXPECT_EQ(header->callbackTarget(), page.get());
    header->showTab("Pending");
    EXPECT_EQ(header->tabBar()->selectedTab()->name(), "Pending");
    EXPECT_TRUE(page->calls.empty());
    header->tabBar()->items()[1]->didTapTabItem();
    EXPECT_EQ(page->calls, std::vector<std::string>{"History"});
    header->tabBar()->items()[1]->didTapTabItem();  // the selected segment again
    EXPECT_EQ(page->calls.size(), 2u);
    header->tabBar()->addSegmentNamed("Direct", nullptr, nullptr, nullptr);
    header->tabBar()->items()[3]->didTapTabItem();
    EXPECT_EQ(page->calls.size(), 2u);

    EXPECT_EQ(GWSegmentedView(Rect(0, 0, 320, 10)).frame().height(), 33);
    host.large = approval.large = true;
    GWSegmentedView large(Rect(0, 0, 768, 10));
    EXPECT_EQ(large.frame().height(), 40);
    ASSERT_TRUE(large.inactiveItemBackgroundImage && large.activeItemBackgroundImage);
    EXPECT_EQ(large.inactiveItemBackgroundImage->size().height, 40);  // the large-screen pictures
    EXPECT_EQ(large.activeItemBackgroundImage->size().height, 40);
}

TEST_F(TabBarTest, PagesWithTheirOwnBottomViewSlideTheBarAway) {
    tabs->showTabNamed("Home");
    auto* home = static_cast<GWNavigationController*>(tabs->selectedViewController());
    GWTabBar* bar = tabs->tabBar();
    double up = bar->frame().y();
    double below = up + 49 + GWBadgeView::minimumSize().height;

    home->pushViewController(make<WithBottom>(), false);
    loop().advance(1);
    EXPECT_EQ(bar->frame().y(), below);
    home->pushViewController(make<WithBottom>(), false);
    loop().advance(1);
    EXPECT_EQ(bar->frame().y(), below);
    home->popToRootViewController(false);
    loop().advance(1);
    EXPECT_EQ(bar->frame().y(), up);

    // Outside any tab bar container nothing slides.
    auto lonely = make<GWNavigationController>(make<Plain>());
    lonely->view();
    lonely->slideTabBarInController(nullptr, true, false);
    EXPECT_EQ(bar->frame().y(), up);
}

}  // namespace
}  // namespace gw
