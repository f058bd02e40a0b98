#pragma once
// A page header with a row of overlapping named segments (the tab bar in its segment style) that calls
// its page back when the player picks a segment. GWTabbedPageHeaderController is loaded as a list
// page's table header ("TabbedPageHeader"); the page adds its segments with their callbacks.

#include <functional>
#include <map>
#include <string>

#include "sdk/ui/tabbar/GWTabBar.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {

class GWSegmentedView : public GWTabBar {
public:
    // 40 points on a large screen, else 33.
    static double segmentedViewHeight();
    explicit GWSegmentedView(const Rect& frame = {});
};

class GWTabbedPageHeaderController : public ViewController, public GWTabBarDelegate, public GWTableControllerHeader {
public:
    using Callback = std::function<void()>;

    ~GWTabbedPageHeaderController() override;

    // Adds a segment whose taps run `callback`; the first segment added is shown without a callback.
    void addTab(const std::string& name, Callback callback);
    // Selects the segment silently.
    void showTab(const std::string& name);
    void setBadgeValue(int value, const std::string& tabName);
    GWTabBar* tabBar();

    void loadView() override;
    void tabBarDidSelectTabNamed(GWTabBar& bar, const std::string& name) override;
    void resizeView(View* tableView) override;

private:
    std::map<std::string, Callback> mTabCallbacks;
    Ref<GWTabBar> mTabBar;
};

}  // namespace gw
