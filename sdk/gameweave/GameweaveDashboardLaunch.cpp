// Launching the dashboard: which tab and pages to open, what is decided before it opens (approval,
// login, offline leaderboards), the queries about what is shown, the appear and disappear hooks that
// reach the game's delegate, and the orientation helpers. The presenting itself is the installed
// dashboard's (GameweaveDashboard).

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
#include "sdk/gameweave/GameweaveDashboard.h"
#include "sdk/gameweave/GameweaveDelegate.h"
#include "sdk/gameweave/GameweaveScreens.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/GWUser.h"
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

using Page = GameweaveDashboard::Page;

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

bool gameServerReachable() {
    GWReachability* reachability = GWReachability::Instance();
    return reachability != nullptr && reachability->isGameServerReachable();
}

}  // namespace

// Public launch operations ---------------------------------------------------------------------------------

void Gameweave::launchDashboard() { launchDashboardWithDelegate(nullptr, "", {}); }
void Gameweave::launchDashboardWithDelegate(GameweaveDelegate* delegate) { launchDashboardWithDelegate(delegate, "", {}); }
void Gameweave::launchDashboardWithListLeaderboardsPage() {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying, {named(GameweaveControllerLeaderboardsList)});
}
void Gameweave::launchDashboardWithHighscorePage(const std::string& leaderboardId) {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying,
                                {named(GameweaveControllerLeaderboardsList), Page{leaderboardId, nullptr}});
}
void Gameweave::launchDashboardWithAchievementsPage() {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying, {named(GameweaveControllerAchievementsList)});
}
void Gameweave::launchDashboardWithChallengesPage() {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying, {named(GameweaveControllerChallengesList)});
}
void Gameweave::launchDashboardWithWhosPlayingPage() {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying, {named(GameweaveControllerWhosPlaying)});
}
void Gameweave::launchDashboardWithFindFriendsPage() {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabMyWeave, {named(GameweaveControllerFindFriends)});
}
void Gameweave::launchDashboardWithForumsPage() {
    if (!allowUserGeneratedContent()) return;
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying, {named("ForumTopicList")});
}
void Gameweave::launchDashboardWithSwitchUserPage() {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabMyWeave, {named("UseNewOrOldAccount")});
}

void Gameweave::launchDashboardWithSpecificInvite(const std::string& inviteId) {
    Ref<ViewController> page =
        GWControllerLoader::loadWithParamsDictionary(kSelectInviteType, Value::dict({{"inviteId", Value(inviteId)}}), nullptr);
    if (!page) {
        logLine("Gameweave: no invitation page to open");
        return;
    }
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabMyWeave, {Page{"", page}});
}
void Gameweave::launchDashboardWithInvitePage() {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying, {named(kSelectInviteType)});
}

void Gameweave::launchDashboardWithListGameChatRoomsPage() {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying, {chatRoomSelection(false, true, true)});
}
void Gameweave::launchDashboardWithListGlobalChatRoomsPage() {
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabNowPlaying, {chatRoomSelection(true, false, false)});
}
void Gameweave::launchDashboardWithIMToUser(GWUser* user, const std::string& initialText) {
    launchDashboardWithConversation("", user, initialText);
}

void Gameweave::launchDashboardWithConversation(const std::string& conversationId, GWUser* user,
                                                const std::string& initialText) {
    Ref<ViewController> page = GWControllerLoader::loadWithParamsDictionary(
        "Conversation", Value::dict({{"conversationId", Value(conversationId)}, {"initialText", Value(initialText)}}), nullptr);
    auto* conversation = dynamic_cast<GWLoadableController*>(page.get());
    if (!conversation || !conversation->performObjectSetter("setConversationUser", user)) {
        logLine("Gameweave: no conversation page in this build");
        return;
    }
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabMyWeave, {Page{"", page}});
}

void Gameweave::launchDashboardWithiPurchasePage(const std::string& applicationId) {
    Ref<ViewController> description = GWControllerLoader::loadWithParamsDictionary(
        "ApplicationDescription",
        Value::dict({{"resourceId", Value(applicationId)}, {"appBannerPlacement", Value("directDashboardLaunch")}}), nullptr);
    std::vector<Page> pages;
    if (description) pages.push_back(Page{"", description});
    launchDashboardWithDelegate(nullptr, GameweaveDashBoardTabGames, pages);
}

void Gameweave::launchDashboardWithDelegate(GameweaveDelegate* delegate, const std::string& tabControllerName,
                                            const std::vector<GameweaveDashboard::Page>& controllers) {
    Gameweave* self = sharedInstance();
    if (!self) return;
    self->mLaunchDelegate = delegate;
    const bool offlineLeaderboards = GWLeaderboardService::hasLeaderboards();
    if (!hasUserApprovedWeave() && !offlineLeaderboards) {
        if (GameweaveScreens::current().isIntroActive()) GameweaveScreens::current().showWaitingIntro();
        presentUserWeaveApprovalModal(GWDelegate(self, &Gameweave::_presentRootControllerWithTabbedDashboard), GWDelegate());
        return;
    }
    GWProvider* p = provider();
    const bool loggedIn = p && p->isAuthenticated() && lastLoggedInUserId() != GWUser::kInvalidUserId &&
                          !lastLoggedInUserId().empty();
    if (!loggedIn && !offlineLeaderboards) {
        if (gameServerReachable()) {
            launchLoginFlowToDashboard();
        } else {
            gNoAccountAlert = make<AlertView>("No Gameweave Account",
                                              "You must go online once and connect to the Gameweave server.", nullptr,
                                              "OK", std::vector<std::string>{});
            gNoAccountAlert->show();
        }
        return;
    }
    presentRootControllerWithTabbedDashboard(tabControllerName, controllers);
}

void Gameweave::presentRootControllerWithTabbedDashboard(const std::string& tabName,
                                                         const std::vector<GameweaveDashboard::Page>& controllers) {
    if (!sharedInstance()) return;
    GameweaveDashboard::current().presentRootControllerWithTabbedDashboard(tabName, controllers);
}

void Gameweave::_presentRootControllerWithTabbedDashboard(Object*) {
    if (isOnline()) {
        presentRootControllerWithTabbedDashboard("", {});
    } else {
        destroyDashboard();
    }
}

// Presenting and dismissing -----------------------------------------------------------------------------------

void Gameweave::presentRootControllerWithModal(const Ref<ViewController>& controller) {
    if (!sharedInstance() || isDisabled() || !controller) return;
    GameweaveDashboard::current().presentRootControllerWithModal(controller);
}

void Gameweave::presentModalOverlay(const Ref<ViewController>& controller, bool opaque) {
    if (!sharedInstance() || isDisabled() || !controller) return;
    GameweaveDashboard::current().presentModalOverlay(controller, opaque);
}

void Gameweave::dismissDashboard() { dismissRootController(); }

void Gameweave::dismissRootController() {
    if (!isShowingFullScreen()) return;
    GameweaveDashboard::current().dismissRootController();
}

void Gameweave::destroyDashboard() {
    Gameweave* self = sharedInstance();
    if (!self) return;
    GameweaveDashboard::current().destroyDashboard();
    self->mLaunchDelegate = nullptr;
    UserDefaults::standard().synchronize();
    if (GWImageCache* cache = GWImageCache::sharedInstance()) cache->purge();
}

// Appear and disappear hooks ----------------------------------------------------------------------------------

void Gameweave::dashboardWillAppear() {
    Gameweave* self = sharedInstance();
    if (!self) return;
    Application& app = Application::shared();
    self->mPreviousOrientation = static_cast<int>(app.statusBarOrientation());
    self->mPreviousStatusBarHidden = app.isStatusBarHidden();
    if (!isLargeScreen()) app.setStatusBarHidden(true);
    app.setStatusBarOrientation(static_cast<InterfaceOrientation>(self->mDashboardOrientation));
    releaseReservedMemory();
    if (GameweaveDelegate* delegate = getDelegate()) delegate->dashboardWillAppear();
}

void Gameweave::dashboardDidAppear() {
    if (!sharedInstance()) return;
    setDashboardVisible(true);
    dashboardLaunched();
    if (GameweaveDelegate* delegate = getDelegate()) delegate->dashboardDidAppear();
}

void Gameweave::dashboardWillDisappear() {
    Gameweave* self = sharedInstance();
    if (!self) return;
    Application& app = Application::shared();
    if (!isLargeScreen()) app.setStatusBarOrientation(static_cast<InterfaceOrientation>(self->mPreviousOrientation));
    app.setStatusBarHidden(self->mPreviousStatusBarHidden);
    if (GameweaveDelegate* delegate = getDelegate()) delegate->dashboardWillDisappear();
}

void Gameweave::dashboardDidDisappear() {
    if (!sharedInstance()) return;
    setDashboardVisible(false);
    dashboardClosed();
    reserveMemory();
    if (GameweaveDelegate* delegate = getDelegate()) delegate->dashboardDidDisappear();
}

// Queries -------------------------------------------------------------------------------------------------------

ViewController* Gameweave::getRootController() {
    return sharedInstance() ? GameweaveDashboard::current().rootController() : nullptr;
}

View* Gameweave::getTopLevelView() { return sharedInstance() ? GameweaveDashboard::current().topLevelView() : nullptr; }

bool Gameweave::isShowingFullScreen() {
    if (!sharedInstance()) return false;
    GameweaveDashboard& dashboard = GameweaveDashboard::current();
    return dashboard.rootController() && !dashboard.isDismissing() && dashboard.contentController();
}

bool Gameweave::isDashboardHubOpen() { return isShowingFullScreen() && GameweaveDashboard::current().isHubContent(); }

NavigationController* Gameweave::getActiveNavigationController() {
    return sharedInstance() ? GameweaveDashboard::current().activeNavigationController() : nullptr;
}

View* Gameweave::getTopApplicationWindow() {
    if (View* window = presentationWindow()) return window;
    Application& app = Application::shared();
    if (Window* key = app.keyWindow()) return key;
    if (!app.windows().empty()) return app.windows().front();
    logLine("Your application must have at least one window set before launching Gameweave");
    return nullptr;
}

bool Gameweave::isLargeScreen() { return Application::screenSize().width >= 768; }

bool Gameweave::isInLandscapeMode() {
    int o = getDashboardOrientation();
    return isLargeScreen() || o == 3 || o == 4;
}

bool Gameweave::isInLandscapeModeOniPad() {
    int o = getDashboardOrientation();
    return o == 3 || o == 4;
}

Rect Gameweave::getDashboardBounds() {
    if (isLargeScreen()) return Rect(3, 3, 640, 480);
    Size s = Application::screenSize();
    if (isInLandscapeMode()) return Rect(0, 0, s.height, s.width);
    return Rect(0, 0, s.width, s.height);
}

void Gameweave::transformView(View* view, int orientation) {
    if (!view) return;
    Size screen = Application::screenSize();
    AffineTransform t;
    Size size = screen;
    switch (orientation) {
        case 2: t = AffineTransform::rotation(M_PI); break;
        case 3: t = AffineTransform{0, 1, -1, 0, 0, 0}; size = Size{screen.height, screen.width}; break;
        case 4: t = AffineTransform{0, -1, 1, 0, 0, 0}; size = Size{screen.height, screen.width}; break;
        default: break;
    }
    view->setTransform(t);
    view->setBounds(Rect(0, 0, size.width, size.height));
    view->setCenter(Point{screen.width / 2, screen.height / 2});
}

void Gameweave::transformViewToDashboardOrientation(View* view) { transformView(view, getDashboardOrientation()); }

bool Gameweave::shouldAutorotateToInterfaceOrientation(int orientation, const std::vector<int>& supported) {
    if (isShowingFullScreen() && !isLargeScreen()) return false;
    for (int o : supported)
        if (o == orientation) return true;
    return false;
}

}  // namespace gw
