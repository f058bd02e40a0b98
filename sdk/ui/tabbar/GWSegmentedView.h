#pragma once
// A page header with a row of overlapping named segments (the tab bar in its segment style) that calls
// its page back when the player picks a segment. GWTabbedPageHeaderController is loaded as a list
// page's table header ("TabbedPageHeader"); the page makes itself the callback target and adds its
// segments, each with the operation of its own that the segment calls.

#include <functional>
#include <map>
#include <string>

#include "sdk/ui/loader/GWLayoutOwner.h"
#include "sdk/ui/tabbar/GWTabBar.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {

class GWSegmentedView : public GWTabBar, public GWLayoutDecodable {
public:
    // 40 points on a large screen, else 33.
    static double segmentedViewHeight();
    explicit GWSegmentedView(const Rect& frame = {});
    // The segmented settings again over what the layout gave, the height among them.
    void awakeFromLayout() override;

private:
    void setupDefaults();
};

class GWTabbedPageHeaderController : public ViewController, public GWTabBarDelegate, public GWTableControllerHeader {
public:
    // An operation of the callback target, performed without argument.
    using Selector = std::function<void(Object& target)>;

    ~GWTabbedPageHeaderController() override;

    // Adds a segment whose taps perform `selector` on the callback target; the first segment added is
    // shown without a callback.
    void addTab(const std::string& name, Selector selector);
    template <class Target>
    void addTab(const std::string& name, void (Target::*operation)()) {
        addTab(name, Selector([operation](Object& target) {
                   if (auto* t = dynamic_cast<Target*>(&target)) (t->*operation)();
               }));
    }
    // The page the segments call back, as a rule the page that shows the header. Not retained: the
    // page owns its header, and holding the page here would be a retain cycle that kept both alive
    // for ever.
    Object* callbackTarget() const { return mCallbackTarget; }
    void setCallbackTarget(Object* target) { mCallbackTarget = target; }
    // Selects the segment silently.
    void showTab(const std::string& name);
    void setBadgeValue(int value, const std::string& tabName);
    GWTabBar* tabBar();

    void loadView() override;
    void tabBarDidSelectTabNamed(GWTabBar& bar, const std::string& name) override;
    void resizeView(View* tableView) override;

private:
    std::map<std::string, Selector> mTabCallbacks;
    Ref<GWTabBar> mTabBar;
    Object* mCallbackTarget = nullptr;
};

}  // namespace gw
