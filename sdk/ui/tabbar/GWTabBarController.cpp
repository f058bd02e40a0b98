/*
 * Joins a tab bar, the container it stands in and an outside delegate. Both constructors run the
 * same set-up, which makes the container at once but leaves the bar to bar(), the function the tab
 * calls go through. There the bar is made, given this object as its delegate and put into the
 * container. Tab switches asked for here go to the bar first and are then told to the outside
 * delegate, while events that start in the bar come back through the tabBar... methods and are
 * passed on from there.
 */
#include "sdk/ui/tabbar/GWTabBarController.h"

#include "sdk/core/GWImageCache.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {
namespace {

// An empty name gives a null picture without asking the loader, so a tab may leave out one of its
// images.
Ref<Picture> tabBarControllerImage(const std::string& name) { return name.empty() ? nullptr : GWImageLoader::loadImage(name); }

}  // namespace

GWTabBarController::GWTabBarController() { setUp(GWDashboardHost::current().dashboardBounds()); }

GWTabBarController::GWTabBarController(const Rect& frame) { setUp(frame); }

void GWTabBarController::setUp(const Rect& frame) {
    // The container has to stand before bar() can run, because the default createTabBar takes its
    // size from the container's bounds.
    mContainerView = GWTabBarContainer::containerWithFrame(frame);
    // The handler goes through bar(), so a warning that comes before the bar was needed makes the
    // bar first.
    mMemoryWarning = NotificationCenter::defaultCenter().observe(
        kGWMemoryWarningNotification, nullptr, [this](const Notification&) { unloadAllInactiveTabs(); });
}

GWTabBarController::~GWTabBarController() {
    // The bar is reference counted and may outlive this object, so its plain pointer back is
    // cleared here.
    if (mTabBar) mTabBar->delegate = nullptr;
}

GWTabBar& GWTabBarController::bar() const {
    if (!mTabBar) {
        // Not in the constructor: a subclass's createTabBar answers only once it is built.
        auto* self = const_cast<GWTabBarController*>(this);
        // While this is set, containerView() returns the container without calling bar(). A
        // createTabBar that asks for the container would otherwise come back here with mTabBar
        // still null and recurse without end.
        mMakingTabBar = true;
        Ref<GWTabBar> made = self->createTabBar();
        // A subclass may answer null; the qualified call then runs the default version directly,
        // past the override.
        if (!made) made = self->GWTabBarController::createTabBar();
        mMakingTabBar = false;
        mTabBar = made;
        mTabBar->delegate = self;
        mContainerView->addSubview(mTabBar);
    }
    return *mTabBar;
}

Ref<GWTabBar> GWTabBarController::createTabBar() {
    Rect c = mContainerView->bounds();
    // In a container 480 wide and 320 high the bar gets y = 320 - 49 = 271, width 480 and height
    // 49.
    return make<GWTabBar>(Rect(0, c.height() - tabBarHeight(), c.width(), tabBarHeight()));
}

GWTabBarItem* GWTabBarController::addViewController(const std::string& pageName, const std::string& disabledPageName,
                                                    const std::string& name, const std::string& activeImage,
                                                    const std::string& inactiveImage, const std::string& disabledImage,
                                                    const std::optional<std::string>& badgeValue) {
    GWTabBarItem* item = bar().addViewController(pageName, disabledPageName, name, tabBarControllerImage(activeImage),
                                                    tabBarControllerImage(inactiveImage), tabBarControllerImage(disabledImage));
    // Without a value the new item's badge is left as it is; an empty string counts as a value and
    // is passed on.
    if (badgeValue) item->setBadgeValue(*badgeValue);
    return item;
}

void GWTabBarController::showTabAtIndex(size_t index, bool showAtRoot) {
    bar().showTabAtIndex(index, showAtRoot, true);
    // The selected page is read back from the bar after the switch, so the delegate hears what the
    // bar really shows, not what was asked for.
    if (mDelegate) mDelegate->tabBarControllerDidSelectViewController(*this, selectedViewController());
}

void GWTabBarController::showTabNamed(const std::string& name, bool showAtRoot) {
    bar().showTabNamed(name, showAtRoot, true);
    if (mDelegate) mDelegate->tabBarControllerDidSelectViewController(*this, selectedViewController());
}

void GWTabBarController::showTabViewControllerNamed(const std::string& pageName, bool showAtRoot) {
    bar().showTabViewControllerNamed(pageName, showAtRoot, true);
    if (mDelegate) mDelegate->tabBarControllerDidSelectViewController(*this, selectedViewController());
}

void GWTabBarController::tabBarDidLoadViewController(GWTabBar&, ViewController* page, GWTabBarItem& tab) {
    // The first class that matches gets the tab item, and a page of another kind gets none. This
    // comes before the delegate is told, so the delegate already finds the page tied to its tab.
    if (auto* plain = dynamic_cast<GWViewController*>(page)) plain->setOwningTabBarItem(&tab);
    else if (auto* list = dynamic_cast<GWTableControllerHelper*>(page)) list->setOwningTabBarItem(&tab);
    else if (auto* stack = dynamic_cast<GWNavigationController*>(page)) stack->setOwningTabBarItem(&tab);
    if (mDelegate) mDelegate->tabBarControllerDidLoadViewController(*this, page, tab);
}

void GWTabBarController::tabBarDidSelectViewController(GWTabBar&, ViewController* page) {
    if (mDelegate) mDelegate->tabBarControllerDidSelectViewController(*this, page);
}

void GWTabBarController::tabBarWillUnloadViewController(GWTabBar&, ViewController* page, GWTabBarItem& tab) {
    if (mDelegate) mDelegate->tabBarControllerWillUnloadViewController(*this, page, tab);
}

}  // namespace gw
