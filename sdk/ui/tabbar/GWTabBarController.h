#pragma once
// A page that owns a tab bar and the container its pages stand in, and passes the bar's events on to
// its own delegate; the tabbed dashboard is built on it. Inactive tabs drop their pages on a memory
// warning. The bar is made by createTabBar when first needed (after construction, so that a
// subclass's own bar is the one made) and added to the container. Main thread only.

#include "platform/foundation/NotificationCenter.h"
#include "sdk/ui/tabbar/GWTabBar.h"

namespace gw {

class GWTabBarController;

class GWTabBarControllerDelegate {
public:
    virtual ~GWTabBarControllerDelegate() = default;
    virtual void tabBarControllerDidLoadViewController(GWTabBarController& c, ViewController* page, GWTabBarItem& tab) {
        (void)c, (void)page, (void)tab;
    }
    virtual void tabBarControllerDidSelectViewController(GWTabBarController& c, ViewController* page) { (void)c, (void)page; }
    virtual void tabBarControllerWillUnloadViewController(GWTabBarController& c, ViewController* page, GWTabBarItem& tab) {
        (void)c, (void)page, (void)tab;
    }
};

class GWTabBarController : public ViewController, public GWTabBarDelegate {
public:
    static constexpr double tabBarHeight() { return 49; }

    // Over the dashboard's bounds.
    GWTabBarController();
    explicit GWTabBarController(const Rect& frame);
    ~GWTabBarController() override;

    GWTabBar* tabBar() const { return &bar(); }
    // The container, with the bar in it (made first when it is not yet).
    GWTabBarContainer* containerView() const {
        if (!mMakingTabBar) bar();
        return mContainerView.get();
    }
    GWTabBarControllerDelegate* delegate() const { return mDelegate; }
    // Not retained.
    void setDelegate(GWTabBarControllerDelegate* d) { mDelegate = d; }

    // Adds a tab whose images are bundle image names (empty: none); a badge value sets its badge.
    GWTabBarItem* addViewController(const std::string& pageName, const std::string& disabledPageName,
                                    const std::string& name, const std::string& activeImage,
                                    const std::string& inactiveImage, const std::string& disabledImage,
                                    const std::optional<std::string>& badgeValue = std::nullopt);

    void showTabAtIndex(size_t index, bool showAtRoot = false);
    void showTabNamed(const std::string& name, bool showAtRoot = false);
    void showTabViewControllerNamed(const std::string& pageName, bool showAtRoot = false);
    ViewController* selectedViewController() const { return bar().selectedViewController(); }
    const std::vector<Ref<GWTabBarItem>>& tabBarItems() const { return bar().items(); }

    void disableTabViewControllerNamed(const std::string& pageName) { bar().disableTabViewControllerNamed(pageName); }
    void disableTabNamed(const std::string& name) { bar().disableTabNamed(name); }
    void disableTabAtIndex(size_t index) { bar().disableTabAtIndex(index); }
    void enableAllTabs() { bar().enableAllTabs(); }
    void unloadTabBarItemNamed(const std::string& pageName) { bar().unloadTabBarItemNamed(pageName); }
    void forceUnloadAllTabs() { bar().forceUnloadAllTabs(); }
    void unloadAllInactiveTabs() { bar().unloadAllInactiveTabs(); }

    // The bar a subclass wants; the default is a 49-point bar along the container's bottom. Called
    // once, when the bar is first needed.
    virtual Ref<GWTabBar> createTabBar();

    void tabBarDidLoadViewController(GWTabBar& bar, ViewController* page, GWTabBarItem& tab) override;
    void tabBarDidSelectViewController(GWTabBar& bar, ViewController* page) override;
    void tabBarWillUnloadViewController(GWTabBar& bar, ViewController* page, GWTabBarItem& tab) override;

private:
    void setUp(const Rect& frame);
    // The bar, made by createTabBar on first use.
    GWTabBar& bar() const;

    mutable Ref<GWTabBar> mTabBar;
    mutable bool mMakingTabBar = false;  // createTabBar runs: the container is asked for without its bar
    Ref<GWTabBarContainer> mContainerView;
    GWTabBarControllerDelegate* mDelegate = nullptr;  // not retained
    Observation mMemoryWarning;
};

}  // namespace gw
