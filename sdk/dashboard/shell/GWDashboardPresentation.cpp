/*
 * Puts the dashboard's root controller over the game's window, shows pages or overlays in it and
 * takes it down again. Both presenting calls go through tryCreateDashboardWithModal, which readies
 * the root controller or queues the page. Slides in and out end in animationDidStop, where the
 * dismissing flag on the facade tells them apart; after a slide out it destroys the dashboard and
 * presents the queued page. The tabbed entry also picks a tab and stacks pages on it. The queries
 * and the online and offline switches look up the root controller afresh through root(), so they
 * do nothing or answer null without one.
 */
#include "sdk/dashboard/shell/GWDashboardPresentation.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/dashboard/shell/GWDashboardHomeController.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/dashboard/shell/GWShellClasses.h"
#include "sdk/dashboard/shell/GWTabbedDashboard.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/scores/GWLeaderboard_Sync.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/tabbar/GWTabBarController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {

namespace {

constexpr const char* kGameProfileTab = "GameProfile";

// Null until installPushControllerData is called, so pushPages tests it before use.
GWDashboardPresentation::PushControllerData gPushControllerData = nullptr;

// Content counts as the tabbed dashboard only if it is both a GWTabbedDashboard and a
// GWTabBarController. Null content gives null, so callers can pass contentController() unchecked.
GWTabBarController* tabsOf(ViewController* content) {
    return dynamic_cast<GWTabbedDashboard*>(content) ? dynamic_cast<GWTabBarController*>(content) : nullptr;
}

}  // namespace

void GWDashboardPresentation::install() {
    registerDashboardShellClasses();
    GameweaveHost::Shell::install(&shared());
    // The SDK's sheets and modal pages go over the dashboard while it is up.
    GameweaveRootController::install([] { return GameweaveDashboardLaunch::getRootController(); });
}

void GWDashboardPresentation::installPushControllerData(PushControllerData give) { gPushControllerData = give; }

GWDashboardPresentation& GWDashboardPresentation::shared() {
    static GWDashboardPresentation presentation;
    return presentation;
}

// The tabbed dashboard -------------------------------------------------------------------------------------------------

void GWDashboardPresentation::presentRootControllerWithTabbedDashboard(const std::string& tabName,
                                                                       const std::vector<Page>& pages) {
    // An open hub is reused, so its tabs and their stacks are kept; otherwise a new one is loaded.
    const bool hubOpen = GameweaveDashboardLaunch::isDashboardHubOpen();
    Ref<ViewController> tabbed = hubOpen ? Ref<ViewController>(contentController())
                                         : GWControllerLoader::load("TabbedDashboard", nullptr);
    auto* hub = dynamic_cast<GWTabbedDashboard*>(tabbed.get());
    auto* tabs = dynamic_cast<GWTabBarController*>(tabbed.get());
    const bool online = Gameweave::isOnline();
    if (!hub || !tabs) {
        // No tabbed dashboard in this build: the home page stands in for it, in a stack of its own.
        if (hubOpen) return;
        auto nav = make<GWFramedNavigationController>(make<GWDashboardHomeController>());
        presentRootControllerWithModal(nav);
        // The empty tab name keeps pushPages out of its branch for the game's tab, so no game
        // context or feature check applies here.
        if (online) pushPages(nav.get(), "", pages);
        return;
    }
    std::string tab = tabName;
    if (tab.empty()) {
        std::string stored = GameweaveUserOptions::initialDashboardScreen();
        // With no tab asked for, the stored one counts only if the user has approved and it is not
        // empty; otherwise the hub's default is used.
        tab = GameweaveUserOptions::hasUserApprovedWeave() && !stored.empty() ? stored : hub->defaultTab();
    }
    // Being offline overrides even a tab the caller named.
    if (!online) tab = hub->offlineTab();
    if (!hubOpen) presentRootControllerWithModal(tabbed);
    // The tab and pages are set on the tabbed controller even if the call above only queued it, so
    // that it comes up later with them in place.
    tabs->showTabViewControllerNamed(tab, true);
    auto* nav = dynamic_cast<NavigationController*>(tabs->selectedViewController());
    // Only a reused hub can hold pages from earlier. They go without animation, because a stack
    // still sliding would not take the pushes that follow.
    if (hubOpen && nav) nav->popToRootViewController(false);
    if (online && nav) pushPages(nav, tab, pages);
}

// Pushes the pages in order, taking each one's controller or loading it by name. The first page
// that is not allowed ends the walk; those already pushed stay.
void GWDashboardPresentation::pushPages(NavigationController* nav, const std::string& tab, const std::vector<Page>& pages) {
    ViewController* previous = nullptr;
    // Bound by reference on purpose: the last page is recognised below by comparing addresses with
    // pages.back(), and a copied element would never match.
    for (const Page& element : pages) {
        Ref<ViewController> page = element.controller;
        if (!page && !element.name.empty()) {
            // The page before decides how a name is read. For example, "42" after a
            // GWLeaderboardController opens "HighScore" with leaderboardId "42", provided that
            // leaderboard has details; after another page "42" would be loaded as a controller
            // name.
            if (previous && previous->className() == "GWLeaderboardController") {
                // A name after the leaderboard list is a leaderboard's id: its high scores.
                if (GWLeaderboardService::getLeaderboardDetails(element.name)) {
                    page = GWControllerLoader::loadWithParamsDictionary(
                        "HighScore", Value::dict({{"leaderboardId", Value(element.name)}}), nullptr);
                    // The title matters beyond display: the check below reads it to tie this page
                    // to the game's leaderboards.
                    if (page) page->setTitle("HighScore");
                }
            } else {
                page = GWControllerLoader::load(element.name, nullptr);
            }
        }
        bool allowed = Gameweave::isOnline();
        if (tab == kGameProfileTab && page) {
            Ref<GWGameProfilePageInfo> game = GameweaveUserOptions::localGameProfileInfo();
            if (auto* framed = dynamic_cast<GWFramedNavigationController*>(nav)) framed->changeGameContext(game);
            if (gPushControllerData) gPushControllerData(page.get(), game.get());
            // Pages are told apart by title, read after the game's data was given to the page. For
            // these titles the game's own features decide; other titles keep the online answer.
            const std::string& title = page->title();
            if (title == "Achievements") {
                allowed = GameweaveUserOptions::appHasAchievements();
            } else if (title == "Leaderboards" || title == "HighScore") {
                allowed = GameweaveUserOptions::appHasLeaderboards() || GWLeaderboardService::hasLeaderboards();
            }
        }
        // Returning instead of skipping also drops the later pages, which would have stood on top
        // of the refused one.
        if (!allowed) return;
        if (page) {
            // A stack mid-slide takes no push: only the last page slides in, those under it are put
            // straight on the stack.
            nav->pushViewController(page, &element == &pages.back());
            previous = page.get();
        }
    }
}

// Presenting ------------------------------------------------------------------------------------------------------------

GWRootController* GWDashboardPresentation::root() const {
    // Null when the facade holds no root controller or one of another type.
    return dynamic_cast<GWRootController*>(GameweaveDashboardLaunch::getRootController());
}

// True means the root view is in the window and the caller may go on to show its page. On false
// the caller has nothing left to do: the page was queued, or dropped because nothing runs or there
// is no window.
bool GWDashboardPresentation::tryCreateDashboardWithModal(const Ref<ViewController>& controller, bool overlay) {
    if (!Gameweave::isRunning()) {
        logf("Gameweave: not running, so no dashboard to show %s", controller->className().c_str());
        return false;
    }
    // The dismissing flag counts only while a root controller exists; one left set without it does
    // not block, and is cleared below.
    if (GameweaveDashboardLaunch::isShowingFullScreen() || (root() && GameweaveDashboardLaunch::isDashboardDismissing())) {
        GameweaveDashboardLaunch::setQueuedRootModal(controller, overlay);
        return false;
    }
    View* window = GameweaveDashboardLaunch::getTopApplicationWindow();
    if (!window) return false;
    GameweaveDashboardLaunch::setDashboardDismissing(false);
    GameweaveDashboardLaunch::dashboardWillAppear();
    // A root controller that is still there is reused with the transition handler it got when
    // made.
    if (!root()) {
        Ref<GWRootController> made = dynamicRefCast<GWRootController>(GWControllerLoader::load("Root", nullptr));
        if (!made) made = make<GWRootController>();
        // The handler is what moves the dashboard on from appearing or dismissing.
        // destroyDashboard clears it.
        made->setTransitionDidStop([this](bool finished) { animationDidStop(finished); });
        GameweaveDashboardLaunch::setRootController(made);
    }
    GWRootController* rootController = root();
    // The root controller takes the dashboard's turn along with its view, so that the pages it
    // presents (the friend picker over the Message Center, the score map) stand as the dashboard does.
    rootController->rotateTo(GWDashboardHost::current().dashboardOrientation(), 0);
    GameweaveDashboardLaunch::transformViewToDashboardOrientation(rootController->view());
    rootController->viewWillAppear(false);
    window->addSubview(rootController->view());
    rootController->viewDidAppear(false);
    return true;
}

void GWDashboardPresentation::presentRootControllerWithModal(const Ref<ViewController>& controller) {
    if (GameweaveUserOptions::isDisabled() || !controller) return;
    if (!tryCreateDashboardWithModal(controller, false)) return;
    // dismissRootController reads this flag to decide whether to look for a shade, so each
    // presentation sets it anew.
    GameweaveDashboardLaunch::setShowingOverlayModal(false);
    GWRootController* rootController = root();
    Rect b = rootController->view()->bounds();
    // A page fills the root view, unlike an overlay, which keeps its own size.
    controller->view()->setFrame(Rect(0, 0, b.width(), b.height()));
    rootController->setTransitionIn(kTransitionFromTop);
    rootController->setTransitionOut(kTransitionFromBottom);
    rootController->showController(controller);
}

void GWDashboardPresentation::presentModalOverlay(const Ref<ViewController>& controller, bool opaque) {
    if (GameweaveUserOptions::isDisabled() || !controller) return;
    if (!tryCreateDashboardWithModal(controller, true)) return;
    GameweaveDashboardLaunch::setShowingOverlayModal(true);
    GWRootController* rootController = root();
    View* rootView = rootController->view();
    // The shade is for opaque overlays on a small screen; in the other cases the root controller's
    // drop shadow is removed instead.
    if (!GWDashboardHost::current().isLargeScreen() && opaque) {
        auto shade = make<View>(rootView->bounds());
        // dismissRootController finds the shade again by this tag to fade it out.
        shade->setTag(kOverlayShadeTag);
        shade->setBackgroundColor(Color::black());
        shade->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        shade->setAlpha(0);
        // Index 0 puts the shade at the back of the root view, beneath its other subviews.
        rootView->insertSubview(shade.get(), 0);
        ViewAnimation::begin("overlayShade");
        ViewAnimation::setDuration(0.5);
        shade->setAlpha(0.85);
        ViewAnimation::commit();
    } else {
        rootController->removeDropShadow();
    }
    Rect bounds = GWDashboardHost::current().dashboardBounds();
    Rect f = controller->view()->frame();
    // Centres the overlay across the dashboard and leaves its y and size alone: one 320 wide in
    // bounds 480 wide gets x = (480 - 320) / 2 = 80.
    controller->view()->setFrame(Rect((bounds.width() - f.width()) / 2, f.y(), f.width(), f.height()));
    // The two directions are the reverse of those for a full page.
    rootController->setTransitionIn(kTransitionFromBottom);
    rootController->setTransitionOut(kTransitionFromTop);
    rootController->showController(controller);
}

// Dismissing ------------------------------------------------------------------------------------------------------------

void GWDashboardPresentation::dismissRootController() {
    // Only starts the dismissal. The root controller stays in place until the slide has ended and
    // animationDidStop calls destroyDashboard.
    GWRootController* rootController = root();
    if (!rootController) return;
    // Set before hideController, so that the end of the slide is taken as a dismissal and not as
    // an appearance.
    GameweaveDashboardLaunch::setDashboardDismissing(true);
    if (GameweaveDashboardLaunch::isShowingOverlayModal()) {
        if (View* shade = rootController->view()->viewWithTag(kOverlayShadeTag)) {
            ViewAnimation::begin("overlayShade");
            ViewAnimation::setDuration(0.5);
            shade->setAlpha(0);
            ViewAnimation::commit();
        }
    }
    rootController->hideController();
    GameweaveDashboardLaunch::dashboardWillDisappear();
}

// Answers whether there was a modal page to dismiss; the dashboard itself stays.
bool GWDashboardPresentation::dismissRootControllersModal() {
    GWRootController* rootController = root();
    if (!rootController || !rootController->modalViewController()) return false;
    rootController->dismissModalViewControllerAnimated(true);
    return true;
}

void GWDashboardPresentation::animationDidStop(bool) {
    // The same handler ends both slides. Without the flag the slide was the one in, and the
    // dashboard has now appeared.
    if (!GameweaveDashboardLaunch::isDashboardDismissing()) {
        GameweaveDashboardLaunch::dashboardDidAppear();
        return;
    }
    GameweaveDashboardLaunch::setDashboardDismissing(false);
    // Teardown comes before the queue is read: while a dashboard is shown full screen or going,
    // tryCreateDashboardWithModal would just queue the page again.
    GameweaveDashboardLaunch::destroyDashboard();
    if (Ref<ViewController> queued = GameweaveDashboardLaunch::takeQueuedRootModal()) {
        if (GameweaveDashboardLaunch::isQueuedModalAnOverlay()) {
            GameweaveDashboardLaunch::presentModalOverlay(queued, true);
        } else {
            GameweaveDashboardLaunch::presentRootControllerWithModal(queued);
        }
    }
}

void GWDashboardPresentation::destroyDashboard() {
    // This reference keeps the controller alive once the facade lets go of it, as the cleanup
    // below still uses it. A second call finds no root and returns.
    Ref<GWRootController> going(root());
    if (!going) return;
    // The facade's state is reset first, so root() is already null when dashboardDidDisappear
    // runs.
    GameweaveDashboardLaunch::setRootController(nullptr);
    GameweaveDashboardLaunch::setDashboardDismissing(false);
    GameweaveDashboardLaunch::setShowingOverlayModal(false);
    GameweaveDashboardLaunch::dashboardDidDisappear();
    // Cleared before the views are taken apart, so that a slide ending late cannot call
    // animationDidStop for a dashboard already gone.
    going->setTransitionDidStop(nullptr);
    going->cleanupSubviews();
    if (going->modalViewController()) going->dismissModalViewControllerAnimated(false);
    going->view()->removeFromSuperview();
}

// Queries ----------------------------------------------------------------------------------------------------------------

ViewController* GWDashboardPresentation::contentController() const {
    GWRootController* rootController = root();
    return rootController ? rootController->contentController() : nullptr;
}

bool GWDashboardPresentation::isHubContent() const { return tabsOf(contentController()) != nullptr; }

// Looks from the front backwards: a modal stack, then content that is itself a stack, then the
// active intro flow's stack, and last the selected tab's.
NavigationController* GWDashboardPresentation::activeNavigationController() const {
    GWRootController* rootController = root();
    if (!rootController) return nullptr;
    if (auto* nav = dynamic_cast<NavigationController*>(rootController->modalViewController())) return nav;
    if (auto* nav = dynamic_cast<NavigationController*>(contentController())) return nav;
    if (GWIntroFlow* intro = GWIntroFlow::activeIntroFlow()) {
        if (NavigationController* nav = intro->navController()) return nav;
    }
    if (auto* tabs = dynamic_cast<GWTabBarController*>(contentController()))
        return dynamic_cast<NavigationController*>(tabs->selectedViewController());
    return nullptr;
}

// The shown page's view if there is one, else the root controller's own.
View* GWDashboardPresentation::topLevelView() const {
    if (ViewController* content = contentController()) return content->view();
    GWRootController* rootController = root();
    return rootController ? rootController->view() : nullptr;
}

// Online and offline ---------------------------------------------------------------------------------------------------

void GWDashboardPresentation::switchedToOfflineDashboard() {
    GWTabBarController* tabs = tabsOf(contentController());
    if (!tabs) return;
    // The tab is switched first, so that the selected stack below is the one whose profile page
    // needs refreshing.
    tabs->showTabViewControllerNamed(kGameProfileTab, true);
    // The cast cannot give null here, because tabsOf answers only for content that passed it.
    dynamic_cast<GWTabbedDashboard*>(tabs)->setOfflineMode();
    if (auto* nav = dynamic_cast<NavigationController*>(tabs->selectedViewController())) {
        if (auto* profile = dynamic_cast<GWGameProfilePage*>(nav->topViewController())) profile->refreshView();
    }
    dismissRootControllersModal();
}

void GWDashboardPresentation::switchedToOnlineDashboard() {
    if (GWTabBarController* tabs = tabsOf(contentController())) dynamic_cast<GWTabbedDashboard*>(tabs)->setOnlineMode();
}

void GWDashboardPresentation::reloadInactiveTabBars() {
    GWTabBarController* tabs = tabsOf(contentController());
    if (!tabs) return;
    for (const auto& item : tabs->tabBarItems()) {
        auto* nav = dynamic_cast<NavigationController*>(item->viewController());
        if (!nav) continue;
        // The selected stack is left where the player is. The others go back to their first page,
        // which is reloaded if it is a list.
        if (nav != tabs->selectedViewController()) {
            nav->popToRootViewController(false);
            if (auto* list = dynamic_cast<GWTableControllerHelper*>(nav->topViewController())) list->reloadDataFromServer();
        }
        // Outside the test above, so the selected stack's profile is refreshed too.
        if (auto* framed = dynamic_cast<GWFramedNavigationController*>(nav)) framed->refreshProfile();
    }
}

}  // namespace gw
