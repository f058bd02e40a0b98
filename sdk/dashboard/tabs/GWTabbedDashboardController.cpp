/*
 * Sets up the dashboard's frame: a ticker on top, a container with three tabs beneath it and, if
 * an address is configured, a web page to present modally. The constructor's order counts: the
 * tabs must exist before offline mode disables some of them by name. The ticker runs as a loop, in
 * which GWTickerProxy answers through newTickerMessage and the end of the scrolling asks for the
 * next message. Badge texts are summed afresh from counts kept elsewhere, on notifications and on
 * going online. The offline and online switches can be replaced for the class that the loader
 * gives for "TabbedDashboard".
 */
#include "sdk/dashboard/tabs/GWTabbedDashboardController.h"

#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/http/URL.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/GWSystemVersion.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/dashboard/shell/GWRootController.h"
#include "sdk/dashboard/shell/GWShellClasses.h"
#include "sdk/dashboard/tabs/GWTabbedDashboardPageController.h"
#include "sdk/dashboard/web/GWWebNavController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/loader/GWDashboardClasses.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/widgets/GWBadgeView.h"

namespace gw {
namespace {

// "IPad" on a large screen, else "Landscape" or "Portrait".
std::string imageKind() {
    // The word becomes part of the tab image names, as in "GWDashboardTabMyWeave" + "IPad" +
    // "Hit.png". The large screen is tested first, so its orientation does not matter.
    GWDashboardHost& host = GWDashboardHost::current();
    if (host.isLargeScreen()) return "IPad";
    return host.isInLandscapeMode() ? "Landscape" : "Portrait";
}

Rect containerFrame() {
    Rect b = GWDashboardHost::current().dashboardBounds();
    // The container loses in height what the ticker takes at the top, so together they fill the
    // bounds without overlapping.
    return Rect(0, GWTabbedDashboardController::kTickerHeight, b.width(), b.height() - GWTabbedDashboardController::kTickerHeight);
}

struct TabbedDashboardModeSwitches {
    // Either one may be empty; the standard switch then serves for that direction alone.
    GWTabbedDashboardController::ModeSwitch offline, online;
};

std::map<std::string, TabbedDashboardModeSwitches>& tabbedDashboardModeSwitches() {
    // Made on first use, so registering works even from another file's static initialiser,
    // whatever the order in which those run.
    static std::map<std::string, TabbedDashboardModeSwitches> switches;
    return switches;
}

// The switches of the class the loader makes for "TabbedDashboard"; null when that class has none.
const TabbedDashboardModeSwitches* loaderDashboardModeSwitches() {
    std::optional<std::string> name = GWControllerLoader::getControllerClass("TabbedDashboard");
    if (!name) return nullptr;
    auto found = tabbedDashboardModeSwitches().find(*name);
    // The pointer leads into the map. It stays valid when other classes register later, as
    // std::map does not move its elements.
    return found == tabbedDashboardModeSwitches().end() ? nullptr : &found->second;
}

// The modal page the root controller shows now, or null.
ViewController* rootModal() {
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    // The ticker uses this to find out whether something covers the dashboard.
    if (auto* dashboardRoot = dynamic_cast<GWRootController*>(root)) return dashboardRoot->modalViewController();
    return root ? root->modalViewController() : nullptr;
}

}  // namespace

GWTabbedDashboardController::GWTabbedDashboardController() : GWTabBarController(containerFrame()) {
    Rect bounds = GWDashboardHost::current().dashboardBounds();
    const double w = bounds.width();

    mHostView = make<View>(bounds);
    // The ticker is the view class the loader gives for "Ticker" (ours, unless one was put in its place).
    if (std::optional<std::string> tickerClass = GWControllerLoader::getViewClass("Ticker"))
        mTickerView = dynamicRefCast<GWTickerView>(ClassRegistry::create(*tickerClass));
    // Reached when the loader names no class or when the object made is not a GWTickerView, for
    // which the cast gives null. From here on mTickerView is set, and newTickerMessage relies on
    // that.
    if (!mTickerView) mTickerView = make<GWTickerView>();
    mTickerView->initWithDelegate(this, Rect(0, 0, w, kTickerHeight));
    mHostView->addSubview(mTickerView);
    mHostView->addSubview(Ref<View>(containerView()));

    // Asked for after the ticker is made, since the answer goes straight into it.
    GWTickerProxy::getNextMessage(this);

    GWTabBar* bar = tabBar();
    Size badge = GWBadgeView::minimumSize();
    // The offset is a share of the badge's own size: a badge of 20 by 20 moves 4 to the right and
    // 4 up.
    bar->badgeOffset = Point{badge.width * 0.2, badge.height * -0.2};
    bar->setBackgroundColor(Color::rgb(233 / 255.0, 233 / 255.0, 233 / 255.0));
    bar->changeZOrderOnTap = false;
    bar->inactiveTextColor = Color::white(118 / 255.0);
    bar->activeTextColor = Color::rgb(225 / 255.0, 1, 230 / 255.0);
    bar->dividerImage = GWImageLoader::loadImage("GWTabBarDivider.png");
    bar->pulse = false;

    addAllViewControllers();
    // The container was added after the ticker and so lies over it; this puts the ticker back on
    // top.
    mHostView->bringSubviewToFront(mTickerView.get());

    // The close button's corner: touches there reach nothing beneath.
    if (GWDashboardHost::current().isInLandscapeMode() && !GWDashboardHost::current().isLargeScreen()) {
        // With a width of 480 this covers x from 440 to 480 and y from 19 to 29. It is invisible
        // but takes touches, and being added after the ticker was brought forward, it lies above
        // that as well.
        auto shield = make<View>(Rect(w - 40, 19, 40, 10));
        shield->setBackgroundColor(Color::clear());
        shield->setUserInteractionEnabled(true);
        mHostView->addSubview(shield);
    }

    // Must follow addAllViewControllers: the switch looks tabs up by name.
    if (!Gameweave::isOnline()) setOfflineMode(this);
    setDelegate(this);
    addModalContentController();

    // The counts behind the first two badges are followed here too. A tab's page keeps its badge
    // current only once it is loaded, and "MyWeave" is loaded when first shown: until then a new
    // friend request or message left its badge at the count of the dashboard's opening (a wrong
    // count: "0" with requests waiting).
    auto& center = NotificationCenter::defaultCenter();
    // These four counts are the ones that the two badge texts add up. Changes that arrive offline
    // are skipped here, and _setOnlineMode makes up for them with its own refresh. The observers
    // capture `this`, so mCountObservers must not outlive the dashboard.
    for (const char* name : {GWNSNotificationUnreadInboxCountChanged, GWNSNotificationPendingFriendCountChanged,
                             GWNSNotificationUnviewedChallengeCountChanged, GWNSNotificationUnreadAnnouncementCountChanged})
        mCountObservers.push_back(center.observe(name, nullptr, [this](const Notification&) {
            if (Gameweave::isOnline()) refreshBadges();
        }));
}

void GWTabbedDashboardController::refreshBadges() {
    const auto& items = tabBarItems();
    // The positions follow the order in addAllViewControllers: 0 is Now Playing, 1 is My Weave.
    // Putting a tab before them would send the counts to the wrong badges.
    if (items.size() > 0) items[0]->setBadgeValue(nowPlayingBadgeText());
    if (items.size() > 1) items[1]->setBadgeValue(myWeaveBadgeText());
}

GWTabbedDashboardController::~GWTabbedDashboardController() {
    mCountObservers.clear();
    // Drops a retry that textFinishedScrolling may have scheduled. It captures `this` and would
    // otherwise run on a destroyed dashboard.
    RunLoop::main().cancelPerforms(this);
    if (mTickerView) {
        // The host view or the ticker may be held by others and live on, so the link back to this
        // object is cut here. The proxy is told below for the same reason, as a message may still
        // be on its way.
        mTickerView->setDelegate(nullptr);
        mTickerView->stopScrolling();
    }
    GWTickerProxy::neverMind(this);
}

// The host view was filled by the constructor, so the ticker and tabs exist before the view is
// first asked for.
void GWTabbedDashboardController::loadView() { setView(mHostView); }

Ref<GWTabBar> GWTabbedDashboardController::createTabBar() {
    Rect c = containerView()->bounds();
    // The frame is in the container's own coordinates, hence bounds and not frame. In a container
    // 400 high, a bar of 50 would start at 350 and end at the lower edge.
    auto bar = make<GWTabBar>(Rect(0, c.height() - kTabBarHeight, c.width(), kTabBarHeight));
    bar->style = 2;
    return bar;
}

// Two unviewed challenges and three unread announcements give "5". With nothing waiting the text
// is "0", not empty.
std::string GWTabbedDashboardController::nowPlayingBadgeText() {
    // The announcement service's own count, never a copy that a process (or a test) could leave stale.
    return std::to_string(GameweaveUserOptions::unviewedChallengesCount() + GWAnnouncementService::unreadAnnouncements());
}

// The pending count is the one that GWProfileController::onFollowChangedState adjusts, so
// accepting a waiting player on his profile lowers this sum by one.
std::string GWTabbedDashboardController::myWeaveBadgeText() {
    return std::to_string(GameweaveUserOptions::pendingFriendsCount() + GameweaveUserOptions::unreadInboxTotal());
}

void GWTabbedDashboardController::addAllViewControllers() {
    const std::string kind = imageKind();
    // Now Playing has an empty name where the other two give a "Disabled" image, in keeping with
    // _setOfflineMode, which leaves this tab enabled.
    addViewController(GameweaveDashBoardTabNowPlaying, "EnableGameweaveInDashboard",
                      GameweaveSession::applicationShortDisplayName(), "GWDashboardTabNowPlaying" + kind + "Hit.png",
                      "GWDashboardTabNowPlaying" + kind + ".png", "", nowPlayingBadgeText());
    addViewController(GameweaveDashBoardTabMyWeave, "", "My Weave", "GWDashboardTabMyWeave" + kind + "Hit.png",
                      "GWDashboardTabMyWeave" + kind + ".png", "GWDashboardTabMyWeave" + kind + "Disabled.png",
                      myWeaveBadgeText());
    addViewController(GameweaveDashBoardTabGames, "", "Games", "GWDashboardTabDiscovery" + kind + "Hit.png",
                      "GWDashboardTabDiscovery" + kind + ".png", "GWDashboardTabDiscovery" + kind + "Disabled.png");
}

void GWTabbedDashboardController::addModalContentController() {
    const std::string address = GameweaveUserOptions::initialDashboardModalContentURL();
    if (address.empty()) return;
    // The address is used as it stands unless the settings exist, hold "server-url" and that value
    // parses; then it is resolved against the server.
    std::string resolved = address;
    if (GWSettings* settings = GWSettings::Instance()) {
        if (auto server = settings->getSetting("server-url"))
            if (auto base = URL::parse(*server)) resolved = base->resolve(address).absoluteString();
    }
    mModalDashboardContentController = GWWebNavController::controllerWithTitle("", resolved, true);
    mModalDashboardContentController->setDismissOnPopToRoot(true);
}

void GWTabbedDashboardController::_presentModalContentController() {
    // The page is null when no address was configured, and then there is nothing to present.
    if (is2PointOhSystemVersion() || !mModalDashboardContentController) return;
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    if (auto* dashboardRoot = dynamic_cast<GWRootController*>(root))
        dashboardRoot->presentModalViewController(mModalDashboardContentController, true);
    else if (root)
        root->presentModalViewController(mModalDashboardContentController, true);
}

void GWTabbedDashboardController::registerModeSwitches(const std::string& className, ModeSwitch offline, ModeSwitch online) {
    // Registering a class again replaces both of its switches.
    tabbedDashboardModeSwitches()[className] = {std::move(offline), std::move(online)};
}

void GWTabbedDashboardController::setOfflineMode(GWTabbedDashboardController* dashboard) {
    if (!dashboard) return;
    const TabbedDashboardModeSwitches* switches = loaderDashboardModeSwitches();
    // The switch is chosen by the class the loader names, not by the type of `dashboard`, so a
    // registered switch should check the type before using members of its own class.
    if (switches && switches->offline) switches->offline(dashboard);
    else _setOfflineMode(dashboard);
}

void GWTabbedDashboardController::setOnlineMode(GWTabbedDashboardController* dashboard) {
    if (!dashboard) return;
    const TabbedDashboardModeSwitches* switches = loaderDashboardModeSwitches();
    if (switches && switches->online) switches->online(dashboard);
    else _setOnlineMode(dashboard);
    // Outside the choice above, so the ticker gets a fresh message even when a registered switch
    // replaces the standard one.
    GWTickerProxy::getNextMessage(dashboard);
}

void GWTabbedDashboardController::_setOfflineMode(GWTabbedDashboardController* dashboard) {
    dashboard->disableTabViewControllerNamed(GameweaveDashBoardTabGames);
    dashboard->disableTabViewControllerNamed(GameweaveDashBoardTabMyWeave);
}

void GWTabbedDashboardController::_setOnlineMode(GWTabbedDashboardController* dashboard) {
    dashboard->enableAllTabs();
    // Now Playing is the tab that stays usable offline, so its page may date from that time and is
    // unloaded. The badges come last, to take in counts that changed while notifications were
    // being ignored.
    dashboard->unloadTabBarItemNamed(GameweaveDashBoardTabNowPlaying);
    dashboard->refreshBadges();
}

std::optional<Ref<ViewController>> GWTabbedDashboardController::tabBarLoadViewController(GWTabBar&, const std::string& name,
                                                                                         GWTabBarItem&) {
    Ref<GWTabbedDashboardPageController> stack = GWTabbedDashboardPageController::pageWithController(name);
    // A tab without a page is answered with nullopt rather than with an optional that holds a null
    // Ref.
    if (!stack) return std::nullopt;
    return Ref<ViewController>(stack);
}

void GWTabbedDashboardController::tabBarControllerDidLoadViewController(GWTabBarController&, ViewController* page,
                                                                        GWTabBarItem& tab) {
    // Goes on only for the tab's own controller, which for these tabs is a navigation stack; the
    // page of interest is the one on top of it.
    if (!page || page != tab.viewController()) return;
    auto* stack = dynamic_cast<NavigationController*>(page);
    ViewController* top = stack ? stack->topViewController() : nullptr;
    // The game profile page (GWGameProfileController, or a class the loader gives in its place deriving
    // from it), known by its type.
    if (!dynamic_cast<GWGameProfilePage*>(top)) return;
    top->setTitle(GameweaveSession::applicationShortDisplayName());
    if (auto* badges = dynamic_cast<GWTabBadgeSource*>(top)) badges->registerForBadgeNotifications();
}

void GWTabbedDashboardController::tabBarControllerDidSelectViewController(GWTabBarController&, ViewController* page) {
    for (const auto& item : tabBarItems()) {
        // A tab that is not loaded yet has no controller, and the cast of null gives null, so it
        // is skipped. The selected stack gets false and the other loaded ones true, which also
        // corrects the tab that was left.
        auto* stack = dynamic_cast<GWNavigationController*>(item->viewController());
        if (stack) stack->setIsInHiddenTab(stack != page);
    }
}

void GWTabbedDashboardController::newTickerMessage(const std::string& message) { mTickerView->setText(message); }

void GWTabbedDashboardController::textFinishedScrolling() {
    if (rootModal()) {
        // While a modal page covers the dashboard no new message is fetched; the method calls
        // itself again after the delay until the page is gone. The last argument is the key by
        // which the destructor cancels the wait.
        RunLoop::main().performAfterDelay(kTickerModalRetry, [this] { textFinishedScrolling(); }, this);
        return;
    }
    GWTickerProxy::getNextMessage(this);
}

void GWTabbedDashboardController::onXPressed() {
    if (GameweaveSession::dashboardVisible()) Gameweave::dismissDashboard();
}

void registerTabbedDashboardClasses() {
    static std::once_flag once;
    // Repeated calls register nothing twice, even from several threads at once. The shell's
    // classes go first.
    std::call_once(once, [] {
        registerDashboardShellClasses();
        registerDashboardClass<GWTabbedDashboardController>("GWTabbedDashboardController");
        registerDashboardClass<GWTickerView>("GWTickerView");
    });
}

}  // namespace gw
