#pragma once
// What the facade asks of the dashboard shell: the root controller that holds the dashboard over the
// game, the tabbed dashboard it opens on, the single pages and overlays shown full screen, and their
// dismissal. The shell installs its own (GameweaveShellHost::install) when the product starts; until
// then nothing opens (logged) and every query answers "no dashboard".
//
// The facade keeps the public operations (Gameweave::launchDashboard... and the queries); this seam
// does the presenting. Not retained: the installer keeps it alive until it installs another or null.
// Main thread only.

#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/ViewController.h"

namespace gw {

class NavigationController;
class View;

// The dashboard's tabs and the pages a launch may name (controller short names).
extern const char* const GameweaveDashBoardTabNowPlaying;   // "GameProfile"
extern const char* const GameweaveDashBoardTabMyWeave;      // "MyWeave"
extern const char* const GameweaveDashBoardTabGames;        // "GameDiscovery"
extern const char* const GameweaveControllerAchievementsList;  // "AchievementList"
extern const char* const GameweaveControllerLeaderboardsList;  // "Leaderboard"
extern const char* const GameweaveControllerChallengesList;    // "ChallengeList"
extern const char* const GameweaveControllerFindFriends;       // "ImportFriends"
extern const char* const GameweaveControllerWhosPlaying;       // "WhosPlaying"
extern const char* const GameweaveControllerHighScores;        // "HighScore"

class GameweaveShellHost {
public:
    // One element of a launch list: a page by short name, or the page itself.
    // (Its members are defined where ViewController is complete, so that this header needs only its
    // name.)
    struct Page {
        Page();
        Page(std::string name, Ref<ViewController> controller);
        Page(const Page& other);
        Page(Page&& other) noexcept;
        Page& operator=(const Page& other);
        Page& operator=(Page&& other) noexcept;
        ~Page();

        std::string name;
        Ref<ViewController> controller;
    };

    virtual ~GameweaveShellHost() = default;

    // Opens the tabbed dashboard on `tab` (empty: the stored first screen, else its default tab) and
    // pushes `pages` onto that tab's stack, or shows the tab at its root when the hub is open already.
    virtual void presentRootControllerWithTabbedDashboard(const std::string& tab, const std::vector<Page>& pages);
    // Shows `controller` as the dashboard's only content (sliding in from the top), or queues it while
    // a dashboard is shown or going. Nothing when the SDK is disabled.
    virtual void presentRootControllerWithModal(const Ref<ViewController>& controller);
    // Shows `controller` centred over a shade (`opaque`) or the bare game, sliding up from the bottom.
    virtual void presentModalOverlay(const Ref<ViewController>& controller, bool opaque);
    // Slides the dashboard out; it is destroyed when the slide ends. Only while it is full screen.
    virtual void dismissRootController();
    // Dismisses the root controller's modal page when it has one (answers true), else nothing (false).
    virtual bool dismissRootControllersModal();
    // Tears the dashboard down at once.
    virtual void destroyDashboard();

    // The root controller, or null (not retained for the caller).
    virtual ViewController* rootController() const;
    // The root controller's content, or null.
    virtual ViewController* contentController() const;
    // A dismissal is under way.
    virtual bool isDismissing() const;
    // The content is the tabbed dashboard.
    virtual bool isHubContent() const;
    // The navigation controller pages push onto now, or null.
    virtual NavigationController* activeNavigationController() const;
    // The content's view, else the root controller's view, else null.
    virtual View* topLevelView() const;

    // The hub went offline or online: the tabbed dashboard follows.
    virtual void switchedToOfflineDashboard();
    virtual void switchedToOnlineDashboard();
    // Pops the tabs not shown to their roots and reloads their lists; refreshes every banner.
    virtual void reloadInactiveTabBars();

    static void install(GameweaveShellHost* dashboard);
    // The installed dashboard, or the built-in one that shows nothing.
    static GameweaveShellHost& current();
};

}  // namespace gw
