#pragma once
// What the root controller and the dashboard's presentation ask of the tabbed dashboard (loader name
// "TabbedDashboard"): a GWTabBarController (sdk/ui) whose tabs are framed navigation stacks, adopting
// this. The tabs are found by their page names ("GameProfile", "MyWeave", "GameDiscovery") through
// the tab bar controller's own operations.

#include <string>

namespace gw {

class GWTabbedDashboard {
public:
    virtual ~GWTabbedDashboard() = default;
    // The tab opened when no tab is asked for, and the one opened while offline.
    virtual std::string defaultTab() = 0;
    virtual std::string offlineTab() = 0;
    // The hub went offline (tabs that need the server are disabled) or online again.
    virtual void setOfflineMode() = 0;
    virtual void setOnlineMode() = 0;
    // Shows the server's initial modal web content (GameweaveUserOptions::initialDashboardModalContentURL); the
    // root controller asks for it 0.5 s after the hub has slid in.
    virtual void presentModalContentController() = 0;
};

// Adopted by a tab's root page that keeps its tab's badge and its own badges itself (the game's hub):
// it starts listening when its tab has loaded it.
class GWTabBadgeSource {
public:
    virtual ~GWTabBadgeSource() = default;
    virtual void registerForBadgeNotifications() = 0;
};

}  // namespace gw
