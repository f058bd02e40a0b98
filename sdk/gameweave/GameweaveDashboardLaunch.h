#pragma once
// Opening and closing the dashboard from inside the SDK: the launch decision (approval, login, offline
// leaderboards) with a tab and its pages, single pages and overlays, the root controller's appear and
// disappear hooks, and the queries and orientation helpers the pages use. The game's own launch calls
// are in Gameweave.h. Main thread only.

#include <string>
#include <vector>
#include "platform/foundation/Object.h"
#include "sdk/gameweave/GameweaveHost.h"

namespace gw {

class GWUser;
class GameweaveDelegate;
class NavigationController;
class View;
class ViewController;
struct Rect;

class GameweaveDashboardLaunch {
public:
    // Opening the dashboard on `tabControllerName` with `controllers` pushed: pages by short name or
    // pages; a name after the "Leaderboard" page is a leaderboard id (its high scores are pushed).
    // `delegate` (not retained; null: the container's) hears the appear and disappear callbacks of
    // this launch. The approval and login rules of Gameweave::launchDashboard apply.
    static void launchDashboardWithDelegate(GameweaveDelegate* delegate, const std::string& tabControllerName,
                                            const std::vector<GameweaveHost::Shell::Page>& controllers);
    // The same with one page pushed, and with none.
    static void launchDashboardWithDelegate(GameweaveDelegate* delegate, const std::string& tabControllerName,
                                            const GameweaveHost::Shell::Page& controller) {
        launchDashboardWithDelegate(delegate, tabControllerName, std::vector<GameweaveHost::Shell::Page>{controller});
    }
    static void launchDashboardWithDelegate(GameweaveDelegate* delegate, const std::string& tabControllerName) {
        launchDashboardWithDelegate(delegate, tabControllerName, std::vector<GameweaveHost::Shell::Page>{});
    }
    static void presentRootControllerWithTabbedDashboard(const std::string& tabName,
                                                         const std::vector<GameweaveHost::Shell::Page>& controllers = {});
    // A single page as the dashboard's content, or centred over the game (`opaque`: over a shade).
    // While a dashboard is shown or going the page waits and is shown once the last one has gone (a
    // newer one replaces it). Nothing while the SDK is disabled.
    static void presentRootControllerWithModal(const Ref<ViewController>& controller);
    static void presentModalOverlay(const Ref<ViewController>& controller, bool opaque = true);
    static void dismissRootController();
    // Tears the dashboard down at once: the delegate's did-disappear, the defaults saved, the image
    // cache emptied.
    static void destroyDashboard();
    // The root controller's hooks: the game's delegate hears each one.
    static void dashboardWillAppear();
    static void dashboardDidAppear();
    static void dashboardWillDisappear();
    static void dashboardDidDisappear();

    // The dashboard's state, kept on the facade's instance; the installed shell sets it as it presents
    // and dismisses. Without an instance: none and NO, and nothing is kept.
    static ViewController* getRootController();  // not retained; null without a dashboard
    static void setRootController(Ref<ViewController> root);
    // The dashboard is sliding away.
    static bool isDashboardDismissing();
    static void setDashboardDismissing(bool dismissing);
    // The page waiting for the dashboard shown or going to go (a newer one replaces it), and whether it
    // comes as an overlay.
    static ViewController* getQueuedRootModal();
    static bool isQueuedModalAnOverlay();
    static void setQueuedRootModal(Ref<ViewController> controller, bool overlay);
    // Hands over the waiting page (null when none); none waits afterwards.
    static Ref<ViewController> takeQueuedRootModal();
    // The dashboard shows an overlay (centred over the game) rather than full-screen content.
    static bool isShowingOverlayModal();
    static void setShowingOverlayModal(bool overlay);
    // The content's view, else the root controller's view, else null.
    static View* getTopLevelView();
    // A root controller is there, not going, and shows something.
    static bool isShowingFullScreen();
    // Full screen, showing the tabbed dashboard.
    static bool isDashboardHubOpen();
    static NavigationController* getActiveNavigationController();
    // The presentation window, else the key window, else the first window (null, logged, without any).
    static View* getTopApplicationWindow();
    static bool isLargeScreen();
    // A large screen, or the dashboard turned to landscape (3 or 4).
    static bool isInLandscapeMode();
    static bool isInLandscapeModeOniPad();
    // The dashboard's frame: the screen turned to the dashboard's orientation (640 × 480 at (3, 3) on a
    // large screen).
    static Rect getDashboardBounds();
    // Turns `view` to `orientation` (1-4) about the screen's centre, with bounds of the turned screen.
    static void transformView(View* view, int orientation);
    static void transformViewToDashboardOrientation(View* view);
    // NO while a phone's dashboard is full screen; else whether `orientation` is among `supported`.
    static bool shouldAutorotateToInterfaceOrientation(int orientation, const std::vector<int>& supported);
    // Opens the conversation page ("Conversation", by name) on the "MyWeave" tab: conversation
    // `conversationId` (empty: a new one with `user`).
    static void launchDashboardWithConversation(const std::string& conversationId, GWUser* user,
                                                const std::string& initialText);

    GameweaveDashboardLaunch() = delete;
};

}  // namespace gw
