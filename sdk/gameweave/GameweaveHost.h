#pragma once
// What the facade asks of the pieces above it: one part a piece, each filled by its piece when the
// product starts (`Part::install`; null restores the built-in part) and read through screens(),
// shell() and gameCenter(). Not retained: an installer keeps its part alive until it installs
// another or null. Main thread only.
//
// - Screens, filled by the account screens: the approval question, the account confirmation after
//   approving and the link-social-networks introduction (error pages are the dashboard's). The
//   built-in screens answer:
//   - approval: a platform alert "Allow <game> to use Gameweave?" with "Don't Allow" and "Allow",
//     whose answer goes to GameweaveLogin::userDidApproveWeave (then the approved or denied delegate
//     runs);
//   - account confirmation: runs the bootstrap at once and reports the end through the delegate,
//     dismissing the flow (so the deferred logged-in callback is delivered);
//   - link social networks: nothing to show, dismissed at once.
// - Shell, filled by the dashboard shell: the root controller that holds the dashboard over the game,
//   the tabbed dashboard it opens on, the single pages and overlays shown full screen, and their
//   dismissal. The facade keeps the public operations (Gameweave::launchDashboard... and the
//   queries) and the dashboard's state (the root controller, its dismissal, the page waiting for it
//   and whether an overlay is shown: GameweaveDashboardLaunch); the shell does the presenting and
//   sets that state as it goes. The built-in shell opens nothing (logged) and every query answers
//   "no dashboard".
// - GameCenter, filled by the Game Center bridge: make its state object when Game Center is in use
//   (after the SDK's login, or when the player declined the SDK) and release it at shutdown. Without
//   one, starting and releasing Game Center do nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/ViewController.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWInstallable.h"

namespace gw {

class GWActionRequest;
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

class GameweaveHost {
public:
    class Screens : public GWInstallable<Screens> {
    public:
        virtual ~Screens() = default;

        // Asks the player to approve the SDK; the answer reaches GameweaveLogin::userDidApproveWeave
        // and then `approved` or `denied`.
        virtual void presentUserWeaveApproval(const GWDelegate& approved, const GWDelegate& denied);
        // The dashboard is being launched while an approval screen is active: one that waits to show
        // itself until its content is ready shows itself now. The built-in screens never wait.
        virtual void showWaitingIntro() {}
        // Whether an approval or introduction screen is up (a second one is not shown).
        virtual bool isIntroActive() const;
        // After approval: sets up or confirms the account, bootstraps, invokes `complete` and ends
        // with GameweaveLogin::dismissRootControllerOrItsModal. Over a full-screen dashboard the page
        // is its modal page when `useModalInDashboard`, else pushed on the active navigation stack.
        virtual void presentConfirmAccount(const GWDelegate& complete, bool useModalInDashboard);
        // The first-run introduction to linking social networks, shown after a successful login; ends
        // with GameweaveLogin::dismissRootControllerOrItsModal.
        virtual void presentLinkSocialNetworks();
        // Whether the introduction above has been seen this session, and forgetting it (logout).
        virtual bool hasSessionSeenLinkSocialNetworksScreen() const { return mSeenLinkSocialNetworks; }
        virtual void invalidateSessionSeenLinkSocialNetworksScreen() { mSeenLinkSocialNetworks = false; }
        // The flow shown (confirmation or introduction) ends: GameweaveLogin::dismissRootControllerOrItsModal
        // takes its screens away. The built-in screens have nothing left up by then.
        virtual void dismissFlow() {}
        // HTTP 430: asks the player for the social-network credentials `replyBody` names and
        // dispatches `request` again once they are given
        // (GWCoreHost::launchGetExtendedCredentialsFlowForRequest). The built-in screens have no
        // pages for it: the request is given up (logged).
        virtual void launchGetExtendedCredentialsFlow(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                                      Object* noticeUserData);
        // The player logs out (GWProvider::destroyLocalCredentials): the sessions of the social
        // networks the account pages logged in to end, so the next player does not inherit them. The
        // built-in screens log in to none.
        virtual void logOutSocialNetworks() {}
        // The SDK shuts down: every screen it put up goes, without answering.
        virtual void closeScreens();

    protected:
        bool mSeenLinkSocialNetworks = false;
    };

    class Shell : public GWInstallable<Shell> {
    public:
        // One element of a launch list: a page by short name, or the page itself.
        // (Its members are defined where ViewController is complete, so that this header needs only
        // its name.)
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

        virtual ~Shell() = default;

        // Opens the tabbed dashboard on `tab` (empty: the stored first screen, else its default tab)
        // and pushes `pages` onto that tab's stack, or shows the tab at its root when the hub is open
        // already.
        virtual void presentRootControllerWithTabbedDashboard(const std::string& tab, const std::vector<Page>& pages);
        // Shows `controller` as the dashboard's only content (sliding in from the top), or queues it
        // while a dashboard is shown or going. Nothing when the SDK is disabled.
        virtual void presentRootControllerWithModal(const Ref<ViewController>& controller);
        // Shows `controller` centred over a shade (`opaque`) or the bare game, sliding up from the
        // bottom.
        virtual void presentModalOverlay(const Ref<ViewController>& controller, bool opaque);
        // Slides the dashboard out; it is destroyed when the slide ends. Only while it is full screen.
        virtual void dismissRootController();
        // Dismisses the root controller's modal page when it has one (answers true), else nothing
        // (false).
        virtual bool dismissRootControllersModal();
        // Tears the dashboard down at once.
        virtual void destroyDashboard();

        // The root controller's content, or null.
        virtual ViewController* contentController() const;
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
    };

    class GameCenter : public GWInstallable<GameCenter> {
    public:
        virtual ~GameCenter() = default;

        // Game Center is in use and the SDK asks for it: create the state object and log in.
        virtual void createGameCenter() = 0;
        // Shutdown: release the state object.
        virtual void releaseGameCenter() = 0;
    };

    // The installed screens, or the built-in ones.
    static Screens& screens();
    // The installed shell, or the built-in one that shows nothing.
    static Shell& shell();
    // The installed Game Center bridge, or null.
    static GameCenter* gameCenter() { return GameCenter::installed(); }
};

}  // namespace gw
