#pragma once
// The full-screen dashboard's content (loader name "TabbedDashboard"): three tabs, each a framed page
// stack whose root page is loaded by the tab's name when the tab is first shown, under a one-line news
// ticker whose close button dismisses the dashboard.
//
// Tabs, in order: "GameProfile" (titled with the game's short name; until the player approves
// Gameweave its stack is built on "EnableGameweaveInDashboard"; badge: unviewed challenges plus unread
// announcements), "MyWeave" ("My Weave"; badge: pending friends plus the unread inbox), "GameDiscovery"
// ("Games"). Offline only the first tab can be used; going online again enables every tab, rebuilds
// the first tab's stack the next time it shows and refreshes both badges.
//
// When the server named an initial modal content address at login, the dashboard holds a web stack
// of it (GWWebNavController, dismissed as a whole when it goes back to its root) that the root
// controller asks to present 0.5 s after the dashboard slid in. The ticker pauses, in 5-second steps,
// while the root controller presents a modal page. Main thread only.

#include <functional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "sdk/dashboard/shell/GWTabbedDashboard.h"
#include "sdk/dashboard/tabs/GWTickerProxy.h"
#include "sdk/dashboard/tabs/GWTickerView.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/ui/tabbar/GWTabBarController.h"

namespace gw {

class GWWebNavController;

// The tabs' names (GameweaveDashBoardTab...), each also the short name of the tab's root page, are
// the facade's (GameweaveHost.h).

class GWTabbedDashboardController : public GWTabBarController,
                                    public GWTabBarControllerDelegate,
                                    public GWTickerViewDelegate,
                                    public GWTickerProxyRecipient,
                                    public GWTabbedDashboard {
public:
    static constexpr double kTickerHeight = 24;
    static constexpr double kTabBarHeight = 36;
    // Seconds the ticker waits, again and again, while a modal page is shown over the dashboard.
    static constexpr double kTickerModalRetry = 5.0;

    // Builds the whole dashboard over the dashboard's bounds.
    GWTabbedDashboardController();
    ~GWTabbedDashboardController() override;
    std::string className() const override { return "GWTabbedDashboardController"; }

    // The ticker's 24 points on top, the tabs' container below; both in the host view.
    View* hostView() const { return mHostView.get(); }
    GWTickerView* tickerView() const { return mTickerView.get(); }
    GWWebNavController* modalDashboardContentController() const { return mModalDashboardContentController.get(); }

    // A 36-point bar of style 2 along the container's bottom.
    Ref<GWTabBar> createTabBar() override;
    std::string defaultTab() override { return GameweaveDashBoardTabNowPlaying; }
    std::string offlineTab() override { return GameweaveDashBoardTabNowPlaying; }

    // Offline: "GameDiscovery" and "MyWeave" are disabled. Online: every tab enabled, the first tab's
    // stack unloaded (rebuilt when next shown), both badges refreshed, and the ticker asked for a
    // message. Both run the switches of the dashboard class that the loader gives for
    // "TabbedDashboard", so that a dashboard class put in this one's place brings its own.
    static void setOfflineMode(GWTabbedDashboardController* dashboard);
    static void setOnlineMode(GWTabbedDashboardController* dashboard);
    // A dashboard class's own mode switches, by class name (a class without any runs this one's).
    using ModeSwitch = std::function<void(GWTabbedDashboardController*)>;
    static void registerModeSwitches(const std::string& className, ModeSwitch offline, ModeSwitch online);
    void setOfflineMode() override { setOfflineMode(this); }
    void setOnlineMode() override { setOnlineMode(this); }
    // Presents the initial modal web content over the dashboard, when there is some (never on a 2.0
    // system).
    void presentModalContentController() override { _presentModalContentController(); }
    void _presentModalContentController();

    // The badge texts of the first two tabs, from the facade's counts (kept up to date while the
    // dashboard is open, whichever page shows).
    static std::string nowPlayingBadgeText();
    static std::string myWeaveBadgeText();

    // Tab bar.
    std::optional<Ref<ViewController>> tabBarLoadViewController(GWTabBar& bar, const std::string& name,
                                                                GWTabBarItem& tab) override;
    void tabBarControllerDidLoadViewController(GWTabBarController& c, ViewController* page, GWTabBarItem& tab) override;
    void tabBarControllerDidSelectViewController(GWTabBarController& c, ViewController* page) override;

    // Ticker.
    void newTickerMessage(const std::string& message) override;
    void textFinishedScrolling() override;
    void onXPressed() override;

    void loadView() override;

private:
    void addAllViewControllers();
    void addModalContentController();
    static void _setOfflineMode(GWTabbedDashboardController* dashboard);
    static void _setOnlineMode(GWTabbedDashboardController* dashboard);

    // The first two tabs' badges follow the counts as they change, on any page.
    void refreshBadges();

    Ref<View> mHostView;
    Ref<GWTickerView> mTickerView;
    Ref<GWWebNavController> mModalDashboardContentController;
    std::vector<Observation> mCountObservers;
};

// Makes the tabbed dashboard, its tab stacks and the ticker view known to the controller loader
// ("TabbedDashboard", "Ticker") after the shell's, and starts following the unread-announcement count
// the first tab's badge adds. Runs once; safe to call again.
void registerTabbedDashboardClasses();

}  // namespace gw
