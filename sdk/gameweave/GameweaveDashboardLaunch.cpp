// Launching the dashboard: which tab and pages to open, what is decided before it opens (approval,
// login, offline leaderboards), the queries about what is shown, the appear and disappear hooks that
// reach the game's delegate, and the orientation helpers. The presenting itself is the installed
// dashboard's (GameweaveHost::Shell).

#include "sdk/gameweave/GameweaveDashboardLaunch.h"

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDelegate.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

const char* const GameweaveDashBoardTabNowPlaying = "GameProfile";
const char* const GameweaveDashBoardTabMyWeave = "MyWeave";
const char* const GameweaveDashBoardTabGames = "GameDiscovery";
[[maybe_unused]] const char* const GameweaveControllerAchievementsList = "AchievementList";
[[maybe_unused]] const char* const GameweaveControllerLeaderboardsList = "Leaderboard";
[[maybe_unused]] const char* const GameweaveControllerChallengesList = "ChallengeList";
[[maybe_unused]] const char* const GameweaveControllerFindFriends = "ImportFriends";
[[maybe_unused]] const char* const GameweaveControllerWhosPlaying = "WhosPlaying";
[[maybe_unused]] const char* const GameweaveControllerHighScores = "HighScore";

namespace {

using Page = GameweaveHost::Shell::Page;

// Makes a page known by name alone. The null controller leaves it to the presenting dashboard to
// find the page, unlike the entries built below with an empty name and a loaded controller.
Page named(const char* name) { return Page{name, nullptr}; }

// The first page of sending invitations.
constexpr const char* kSelectInviteType = "SelectInviteType";

// The "No Gameweave Account" alert needs nobody to hear its button.
Ref<AlertView> gNoAccountAlert;

// The chat room selection made by name, showing the kinds asked for; an empty element (nothing is
// pushed) when the page is not in this build.
Page chatRoomSelection(bool global, bool developer, bool application) {
    Ref<ViewController> page = GWControllerLoader::loadWithParamsDictionary(
        "SelectChatRoomDefinition",
        Value::dict({{"includeGlobalRooms", Value(global)},
                     {"includeDeveloperRooms", Value(developer)},
                     {"includeApplicationRooms", Value(application)}}),
        nullptr);
    return Page{"", page};
}

// With no reachability object the server counts as unreachable, so a launch without a login shows
// the alert instead of starting the login flow.
bool gameweaveDashboardLaunchGameServerReachable() {
    GWReachability* reachability = GWReachability::Instance();
    return reachability != nullptr && reachability->isGameServerReachable();
}

}  // namespace

// Public launch operations ---------------------------------------------------------------------------------

void Gameweave::launchDashboard() { GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, ""); }
void Gameweave::launchDashboardWithDelegate(GameweaveDelegate* delegate) {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(delegate, "");
}
void Gameweave::launchDashboardWithListLeaderboardsPage() {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying,
                                                          named(GameweaveControllerLeaderboardsList));
}
// Opens two pages in order, the leaderboard list and then the one leaderboard. The leaderboard id
// travels as the second page's name, so for an id of "42" the list passed on is "Leaderboard",
// "42".
void Gameweave::launchDashboardWithHighscorePage(const std::string& leaderboardId) {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(
        nullptr, GameweaveDashBoardTabNowPlaying,
        {named(GameweaveControllerLeaderboardsList), Page{leaderboardId, nullptr}});
}
void Gameweave::launchDashboardWithAchievementsPage() {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying,
                                                          named(GameweaveControllerAchievementsList));
}
void Gameweave::launchDashboardWithChallengesPage() {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying,
                                                          named(GameweaveControllerChallengesList));
}
void Gameweave::launchDashboardWithWhosPlayingPage() {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying,
                                                          named(GameweaveControllerWhosPlaying));
}
void Gameweave::launchDashboardWithFindFriendsPage() {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabMyWeave,
                                                          named(GameweaveControllerFindFriends));
}
// The forum holds content written by users, so nothing opens, and nothing is logged, when the
// session disallows such content.
void Gameweave::launchDashboardWithForumsPage() {
    if (!GameweaveSession::allowUserGeneratedContent()) return;
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying,
                                                          named("ForumTopicList"));
}
void Gameweave::launchDashboardWithSwitchUserPage() {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabMyWeave,
                                                          named("UseNewOrOldAccount"));
}

// Loads the invitation page here rather than passing its name, because a name alone could not
// carry the inviteId parameter. If the page cannot be loaded, the dashboard is not opened at all.
void Gameweave::launchDashboardWithSpecificInvite(const std::string& inviteId) {
    Ref<ViewController> page =
        GWControllerLoader::loadWithParamsDictionary(kSelectInviteType, Value::dict({{"inviteId", Value(inviteId)}}), nullptr);
    if (!page) {
        logLine("Gameweave: no invitation page to open");
        return;
    }
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabMyWeave, {Page{"", page}});
}
void Gameweave::launchDashboardWithInvitePage() {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying,
                                                          named(kSelectInviteType));
}

// The three flags are global, developer and application rooms in that order, so this list leaves
// out the global rooms and the next method shows only those.
void Gameweave::launchDashboardWithListGameChatRoomsPage() {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying,
                                                          {chatRoomSelection(false, true, true)});
}
void Gameweave::launchDashboardWithListGlobalChatRoomsPage() {
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying,
                                                          {chatRoomSelection(true, false, false)});
}
// An empty conversation id goes with the user, so the page is told whom to talk to and not which
// existing conversation to open.
void Gameweave::launchDashboardWithIMToUser(GWUser* user, const std::string& initialText) {
    GameweaveDashboardLaunch::launchDashboardWithConversation("", user, initialText);
}

// Builds the conversation page first and launches only if that worked. The id and the initial text
// go in as load parameters, while the user is an object and is set afterwards by the name of its
// setter.
void GameweaveDashboardLaunch::launchDashboardWithConversation(const std::string& conversationId, GWUser* user,
                                                               const std::string& initialText) {
    Ref<ViewController> page = GWControllerLoader::loadWithParamsDictionary(
        "Conversation", Value::dict({{"conversationId", Value(conversationId)}, {"initialText", Value(initialText)}}), nullptr);
    auto* conversation = dynamic_cast<GWLoadableController*>(page.get());
    // The cast gives null both when no page was loaded and when the page is of another type, so
    // one test covers those cases and a page that does not take the setter.
    if (!conversation || !conversation->performObjectSetter("setConversationUser", user)) {
        logLine("Gameweave: no conversation page in this build");
        return;
    }
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabMyWeave, {Page{"", page}});
}

void Gameweave::launchDashboardWithiPurchasePage(const std::string& applicationId) {
    Ref<ViewController> description = GWControllerLoader::loadWithParamsDictionary(
        "ApplicationDescription",
        Value::dict({{"resourceId", Value(applicationId)}, {"appBannerPlacement", Value("directDashboardLaunch")}}), nullptr);
    // The description page is optional: without it the list stays empty and the games tab still
    // opens, whereas the invitation and conversation launches give up when their page is missing.
    std::vector<Page> pages;
    if (description) pages.push_back(Page{"", description});
    GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabGames, pages);
}

// The common gate behind the public launch methods. It checks approval first, then login, and only
// then presents the tab and pages; each failed check starts its own remedy and returns. If the
// game has leaderboards in GWLeaderboardService, both checks are passed over, so the dashboard can
// open without approval or an account.
void GameweaveDashboardLaunch::launchDashboardWithDelegate(GameweaveDelegate* delegate,
                                                           const std::string& tabControllerName,
                                                           const std::vector<GameweaveHost::Shell::Page>& controllers) {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return;
    // Stored ahead of the checks, so the delegate is already in place if the dashboard opens later
    // from the approval callback instead of from this call.
    self->mLaunchDelegate = delegate;
    const bool offlineLeaderboards = GWLeaderboardService::hasLeaderboards();
    // The approval callback receives neither the tab nor the pages. Once it runs, it opens the
    // dashboard with an empty tab name and an empty page list, whatever this launch asked for.
    if (!GameweaveUserOptions::hasUserApprovedWeave() && !offlineLeaderboards) {
        GameweaveLogin::presentUserWeaveApprovalModal(
            GWDelegate(self, &GameweaveSession::_presentRootControllerWithTabbedDashboard), GWDelegate());
        // A web approval page (this launch's, or one already up) waits to show itself until its
        // content is ready; the launch shows it now.
        GameweaveHost::screens().showWaitingIntro();
        return;
    }
    GWProvider* p = GameweaveSession::provider();
    // Being logged in takes both an authenticated provider and a remembered user. The id can be
    // absent in two forms, the kInvalidUserId marker or an empty string, and either one counts as
    // logged out, as does a null provider.
    const bool loggedIn = p && p->isAuthenticated() &&
                          GameweaveUserOptions::lastLoggedInUserId() != GWUser::kInvalidUserId &&
                          !GameweaveUserOptions::lastLoggedInUserId().empty();
    if (!loggedIn && !offlineLeaderboards) {
        if (gameweaveDashboardLaunchGameServerReachable()) {
            GameweaveLogin::launchLoginFlowToDashboard();
        } else {
            // The file-level reference keeps the alert alive after this function returns. A later
            // launch that gets here replaces it with a new alert.
            gNoAccountAlert = make<AlertView>("No Gameweave Account",
                                              "You must go online once and connect to the Gameweave server.", nullptr,
                                              "OK", std::vector<std::string>{});
            gNoAccountAlert->show();
        }
        return;
    }
    GameweaveDashboardLaunch::presentRootControllerWithTabbedDashboard(tabControllerName, controllers);
}

// Presents without checking approval or login, so callers must have settled those already. An
// empty tab name and an empty page list are accepted, as the approval callback passes both.
void GameweaveDashboardLaunch::presentRootControllerWithTabbedDashboard(
    const std::string& tabName, const std::vector<GameweaveHost::Shell::Page>& controllers) {
    if (!GameweaveSession::sharedInstance()) return;
    GameweaveHost::shell().presentRootControllerWithTabbedDashboard(tabName, controllers);
}

// Runs when the user has answered the approval request begun by launchDashboardWithDelegate. The
// Object argument is ignored. Offline there is nothing to present, so the dashboard is torn down,
// which also clears the launch delegate stored by that launch.
void GameweaveSession::_presentRootControllerWithTabbedDashboard(Object*) {
    if (Gameweave::isOnline()) {
        GameweaveDashboardLaunch::presentRootControllerWithTabbedDashboard("", {});
    } else {
        GameweaveDashboardLaunch::destroyDashboard();
    }
}

// Presenting and dismissing -----------------------------------------------------------------------------------

void GameweaveDashboardLaunch::presentRootControllerWithModal(const Ref<ViewController>& controller) {
    // A modal is dropped silently when there is no session, when the user options have the SDK
    // disabled, or when the controller is null. The overlay version below keeps the same rule.
    if (!GameweaveSession::sharedInstance() || GameweaveUserOptions::isDisabled() || !controller) return;
    GameweaveHost::shell().presentRootControllerWithModal(controller);
}

void GameweaveDashboardLaunch::presentModalOverlay(const Ref<ViewController>& controller, bool opaque) {
    if (!GameweaveSession::sharedInstance() || GameweaveUserOptions::isDisabled() || !controller) return;
    GameweaveHost::shell().presentModalOverlay(controller, opaque);
}

void Gameweave::dismissDashboard() { GameweaveDashboardLaunch::dismissRootController(); }

void GameweaveDashboardLaunch::dismissRootController() {
    // False once a dismissal is under way, so a second call during the closing animation does not
    // reach the shell again.
    if (!isShowingFullScreen()) return;
    GameweaveHost::shell().dismissRootController();
}

// Tears down without asking whether anything is showing, unlike dismissRootController. The launch
// delegate is cleared after the shell has finished, so it is still set while the shell tears down.
// User defaults are then written out and the image cache is emptied, if there is one.
void GameweaveDashboardLaunch::destroyDashboard() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return;
    GameweaveHost::shell().destroyDashboard();
    self->mLaunchDelegate = nullptr;
    UserDefaults::standard().synchronize();
    if (GWImageCache* cache = GWImageCache::sharedInstance()) cache->purge();
}

// Appear and disappear hooks ----------------------------------------------------------------------------------

void GameweaveDashboardLaunch::dashboardWillAppear() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return;
    Application& app = Application::shared();
    // The game's status bar state must be read before the lines below change it, since
    // dashboardWillDisappear restores from these two fields. Each appearance therefore needs its
    // matching disappearance: a second call in between would save the dashboard's own state over
    // the game's.
    self->mPreviousOrientation = static_cast<int>(app.statusBarOrientation());
    self->mPreviousStatusBarHidden = app.isStatusBarHidden();
    if (!isLargeScreen()) app.setStatusBarHidden(true, StatusBarAnimation::Fade);  // animated
    app.setStatusBarOrientation(static_cast<InterfaceOrientation>(self->mDashboardOrientation));
    // Gives back the memory held in reserve while the dashboard is closed, making room for its
    // pages. dashboardDidDisappear reserves it again.
    GameweaveSession::releaseReservedMemory();
    if (GameweaveDelegate* delegate = Gameweave::getDelegate()) delegate->dashboardWillAppear();
}

void GameweaveDashboardLaunch::dashboardDidAppear() {
    if (!GameweaveSession::sharedInstance()) return;
    // The visible flag and the user options are updated before the delegate is called, so a game
    // that queries the session from its callback sees the dashboard as open.
    GameweaveSession::setDashboardVisible(true);
    GameweaveUserOptions::dashboardLaunched();
    if (GameweaveDelegate* delegate = Gameweave::getDelegate()) delegate->dashboardDidAppear();
}

// Puts back the status bar that dashboardWillAppear saved. This happens before the delegate is
// told, so the game's callback runs after its own settings have been requested again.
void GameweaveDashboardLaunch::dashboardWillDisappear() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return;
    Application& app = Application::shared();
    if (!isLargeScreen()) app.setStatusBarOrientation(static_cast<InterfaceOrientation>(self->mPreviousOrientation));
    app.setStatusBarHidden(self->mPreviousStatusBarHidden, StatusBarAnimation::Fade);  // animated
    if (GameweaveDelegate* delegate = Gameweave::getDelegate()) delegate->dashboardWillDisappear();
}

void GameweaveDashboardLaunch::dashboardDidDisappear() {
    if (!GameweaveSession::sharedInstance()) return;
    GameweaveSession::setDashboardVisible(false);
    GameweaveUserOptions::dashboardClosed();
    // Taken again only after the dashboard has gone, to pair with the release in
    // dashboardWillAppear.
    GameweaveSession::reserveMemory();
    if (GameweaveDelegate* delegate = Gameweave::getDelegate()) delegate->dashboardDidDisappear();
}

// Queries -------------------------------------------------------------------------------------------------------

ViewController* GameweaveDashboardLaunch::getRootController() {
    // The session owns the root controller and the caller gets a borrowed pointer. It can be null
    // because there is no session or because no root has been set.
    GameweaveSession* self = GameweaveSession::sharedInstance();
    return self ? self->mGWRootController.get() : nullptr;
}

void GameweaveDashboardLaunch::setRootController(Ref<ViewController> root) {
    if (GameweaveSession* self = GameweaveSession::sharedInstance()) self->mGWRootController = std::move(root);
}

bool GameweaveDashboardLaunch::isDashboardDismissing() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    return self && self->mIsDashboardDismissing;
}

void GameweaveDashboardLaunch::setDashboardDismissing(bool dismissing) {
    if (GameweaveSession* self = GameweaveSession::sharedInstance()) self->mIsDashboardDismissing = dismissing;
}

ViewController* GameweaveDashboardLaunch::getQueuedRootModal() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    return self ? self->mQueuedRootModal.get() : nullptr;
}

bool GameweaveDashboardLaunch::isQueuedModalAnOverlay() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    return self && self->mIsQueuedModalAnOverlay;
}

// The controller and its overlay flag are stored as a pair, and a newly queued modal replaces one
// still waiting. Without a session the controller is simply let go.
void GameweaveDashboardLaunch::setQueuedRootModal(Ref<ViewController> controller, bool overlay) {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return;
    self->mQueuedRootModal = std::move(controller);
    self->mIsQueuedModalAnOverlay = overlay;
}

Ref<ViewController> GameweaveDashboardLaunch::takeQueuedRootModal() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return nullptr;
    // Moves the session's reference to the caller, who then owns it. The overlay flag is left as
    // it was, so isQueuedModalAnOverlay still describes the modal just taken until another is
    // queued.
    return std::move(self->mQueuedRootModal);
}

bool GameweaveDashboardLaunch::isShowingOverlayModal() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    return self && self->mIsShowingOverlayModal;
}

void GameweaveDashboardLaunch::setShowingOverlayModal(bool overlay) {
    if (GameweaveSession* self = GameweaveSession::sharedInstance()) self->mIsShowingOverlayModal = overlay;
}

View* GameweaveDashboardLaunch::getTopLevelView() {
    return GameweaveSession::sharedInstance() ? GameweaveHost::shell().topLevelView() : nullptr;
}

bool GameweaveDashboardLaunch::isShowingFullScreen() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return false;
    // Three things must hold: a root controller is set, it is not being dismissed, and the shell
    // has content. A dashboard on its way out therefore already counts as not showing, although
    // its root may still be set.
    return self->mGWRootController && !self->mIsDashboardDismissing && GameweaveHost::shell().contentController();
}

bool GameweaveDashboardLaunch::isDashboardHubOpen() {
    return isShowingFullScreen() && GameweaveHost::shell().isHubContent();
}

NavigationController* GameweaveDashboardLaunch::getActiveNavigationController() {
    return GameweaveSession::sharedInstance() ? GameweaveHost::shell().activeNavigationController() : nullptr;
}

// Tries the window chosen for the session, then the application's key window, then the first
// window in its list. Null comes back only when all three are missing, so callers need to handle
// it.
View* GameweaveDashboardLaunch::getTopApplicationWindow() {
    if (View* window = GameweaveSession::presentationWindow()) return window;
    Application& app = Application::shared();
    if (Window* key = app.keyWindow()) return key;
    if (!app.windows().empty()) return app.windows().front();
    logLine("Your application must have at least one window set before launching Gameweave");
    return nullptr;
}

// The limit is inclusive and looks at width alone: 768 counts as large, 767 does not.
bool GameweaveDashboardLaunch::isLargeScreen() { return Application::screenSize().width >= 768; }

// Large screens count as landscape whatever the orientation, so with orientation 1 this is true on
// a screen 768 wide and false on one 320 wide. Use isInLandscapeModeOniPad to learn the
// orientation itself.
bool GameweaveDashboardLaunch::isInLandscapeMode() {
    int o = GameweaveSession::getDashboardOrientation();
    return isLargeScreen() || o == 3 || o == 4;
}

bool GameweaveDashboardLaunch::isInLandscapeModeOniPad() {
    int o = GameweaveSession::getDashboardOrientation();
    return o == 3 || o == 4;
}

Rect GameweaveDashboardLaunch::getDashboardBounds() {
    // Large screens get a panel of fixed size that ignores orientation. As this returns first, the
    // landscape test below depends only on the orientation being 3 or 4.
    if (isLargeScreen()) return Rect(3, 3, 640, 480);
    Size s = Application::screenSize();
    // The screen size is taken as unrotated, so landscape swaps the sides: a 320 by 480 screen
    // gives bounds of 480 by 320.
    if (isInLandscapeMode()) return Rect(0, 0, s.height, s.width);
    return Rect(0, 0, s.width, s.height);
}

// Turns a view to fill the unrotated screen in the given orientation. On a 320 by 480 screen,
// orientation 3 gives the view bounds of 480 by 320, a quarter turn and the centre (160, 240), so
// after turning it covers the screen exactly.
void GameweaveDashboardLaunch::transformView(View* view, int orientation) {
    if (!view) return;
    Size screen = Application::screenSize();
    AffineTransform t;
    Size size = screen;
    switch (orientation) {
        // A half turn leaves width and height as they are, so only the quarter turns below swap
        // the size. Other values keep the default transform, which also replaces a rotation set
        // earlier.
        case 2: t = AffineTransform::rotation(M_PI); break;
        case 3: t = AffineTransform{0, 1, -1, 0, 0, 0}; size = Size{screen.height, screen.width}; break;
        case 4: t = AffineTransform{0, -1, 1, 0, 0, 0}; size = Size{screen.height, screen.width}; break;
        default: break;
    }
    view->setTransform(t);
    // Bounds are measured in the view's own coordinates, before the turn, so they take the swapped
    // size. The centre lies in the parent's coordinates and uses the unswapped screen. Setting the
    // frame instead would not be reliable on a rotated view.
    view->setBounds(Rect(0, 0, size.width, size.height));
    view->setCenter(Point{screen.width / 2, screen.height / 2});
}

void GameweaveDashboardLaunch::transformViewToDashboardOrientation(View* view) {
    transformView(view, GameweaveSession::getDashboardOrientation());
}

bool GameweaveDashboardLaunch::shouldAutorotateToInterfaceOrientation(int orientation,
                                                                      const std::vector<int>& supported) {
    // On a small screen an open dashboard refuses every rotation, even to an orientation in the
    // list. Otherwise the list decides, and an empty list allows none.
    if (isShowingFullScreen() && !isLargeScreen()) return false;
    for (int o : supported)
        if (o == orientation) return true;
    return false;
}

}  // namespace gw
