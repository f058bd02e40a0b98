/*
 * Answers dashboard requests while no other shell is installed: the presenting calls end as a log
 * line, the queries report that nothing is on screen, and the remaining calls do nothing. Callers
 * come through GameweaveHost::shell(), which looks for an installed shell on each call and
 * otherwise hands out the static one defined here, so they get a usable reference without testing
 * for null.
 */
#include "sdk/gameweave/GameweaveHost.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"

namespace gw {

namespace {

GameweaveHost::Shell gBuiltInShell;

}  // namespace

GameweaveHost::Shell::Page::Page() = default;
GameweaveHost::Shell::Page::Page(std::string n, Ref<ViewController> c) : name(std::move(n)), controller(std::move(c)) {}
GameweaveHost::Shell::Page::Page(const Page& other) = default;
GameweaveHost::Shell::Page::Page(Page&& other) noexcept = default;
GameweaveHost::Shell::Page& GameweaveHost::Shell::Page::operator=(const Page& other) = default;
GameweaveHost::Shell::Page& GameweaveHost::Shell::Page::operator=(Page&& other) noexcept = default;
GameweaveHost::Shell::Page::~Page() = default;

void GameweaveHost::Shell::presentRootControllerWithTabbedDashboard(const std::string& tab, const std::vector<Page>&) {
    logf("Gameweave: no dashboard to open on the tab '%s'", tab.c_str());
}

void GameweaveHost::Shell::presentRootControllerWithModal(const Ref<ViewController>& controller) {
    // A null controller is allowed and is logged as "a page".
    logf("Gameweave: no dashboard to show %s", controller ? controller->className().c_str() : "a page");
}

void GameweaveHost::Shell::presentModalOverlay(const Ref<ViewController>& controller, bool) {
    presentRootControllerWithModal(controller);
}

void GameweaveHost::Shell::dismissRootController() {}
// False means no modal was closed, which sends dismissRootControllerOrItsModal on to dismiss the
// whole root controller.
bool GameweaveHost::Shell::dismissRootControllersModal() { return false; }
void GameweaveHost::Shell::destroyDashboard() {}
ViewController* GameweaveHost::Shell::contentController() const { return nullptr; }
bool GameweaveHost::Shell::isHubContent() const { return false; }
NavigationController* GameweaveHost::Shell::activeNavigationController() const { return nullptr; }
View* GameweaveHost::Shell::topLevelView() const { return nullptr; }
void GameweaveHost::Shell::switchedToOfflineDashboard() {}
void GameweaveHost::Shell::switchedToOnlineDashboard() {}
void GameweaveHost::Shell::reloadInactiveTabBars() {}

// The choice is made anew on each call, so a kept reference does not follow a later install.
GameweaveHost::Shell& GameweaveHost::shell() {
    Shell* installed = Shell::installed();
    return installed ? *installed : gBuiltInShell;
}

}  // namespace gw
