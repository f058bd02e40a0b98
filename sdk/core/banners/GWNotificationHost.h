#pragma once
// What the banners ask of the SDK around them: whether the SDK is switched off, whether the dashboard
// is open, the game's notification delegate, the window banners go into, and the screen facts that
// place them. The facade installs its own host at start-up; until then (and when the facade is shut
// down) the default host answers as an SDK without a dashboard would: enabled, hub closed, no delegate,
// the application's front window, banners at the bottom left, the status bar's orientation, the
// phone's screen, controllers from the class registry and no dashboard to open.
//
// setHost does not retain: the installer keeps its host alive until it installs another or null (which
// restores the default). Main thread only.

#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace gw {

class GWNotificationDelegate;
class View;
class ViewController;

class GWNotificationHost {
public:
    virtual ~GWNotificationHost() = default;

    // Whether the SDK is switched off; then no banner shows.
    virtual bool isDisabled() const { return false; }
    // Whether the dashboard's hub is on screen; background notices are dropped meanwhile.
    virtual bool isDashboardHubOpen() const { return false; }
    // The game's notification delegate, not retained; null when none.
    virtual GWNotificationDelegate* notificationDelegate() const { return nullptr; }
    // The window banners are added to, not retained; null when there is none. The default answers the
    // application's key window, else its front-most window.
    virtual View* topApplicationWindow() const;
    // Where banners show: 0 top left, 1 bottom left, 2 top right, 3 bottom right.
    virtual int notificationPosition() const { return 1; }
    // The dashboard's interface orientation: 1 portrait, 2 upside down, 3 and 4 landscape. The default
    // follows the status bar, which the game turns to its own orientation.
    virtual int dashboardOrientation() const;
    // The main screen's size in points; the default is the phone's.
    virtual Size screenSize() const;
    // Whether the screen is a large one (its bounds reach 768 points across).
    virtual bool isLargeScreen() const { return screenSize().width >= 768; }
    // The size of the status bar's frame; (0, 0) while it is hidden.
    virtual Size statusBarFrameSize() const;

    // What a tapped notice may open -------------------------------------------------------------------
    // A new controller made by its short name ("Leaderboards"); null when there is none. The default
    // makes the class registered as "GW<name>Controller", when it is a controller.
    virtual Ref<ViewController> loadController(const std::string& name) const;
    // Opens the dashboard on the tab `tab` with `controllers` pushed in order. The default, an SDK
    // without a dashboard, logs and does nothing.
    virtual void launchDashboard(const std::string& tab, const std::vector<Ref<ViewController>>& controllers) const;

    // Whether banners show at the top: positions 0 and 2.
    bool invertNotifications() const {
        int pos = notificationPosition();
        return pos == 0 || pos == 2;
    }

    // Whether the dashboard lies in landscape: on a large screen, or in orientation 3 or 4.
    bool isInLandscapeMode() const {
        int o = dashboardOrientation();
        return isLargeScreen() || o == 3 || o == 4;
    }

    // The host in use; never null.
    static GWNotificationHost& current();
    // Installs `host` (not retained; null restores the default).
    static void setHost(GWNotificationHost* host);
};

}  // namespace gw
