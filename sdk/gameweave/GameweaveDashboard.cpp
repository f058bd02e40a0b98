/*
 * Supplies the dashboard that answers when no other has been installed. current() returns the
 * object last given to install(), or the built-in one if there is none, so callers always get a
 * usable reference. The built-in dashboard shows nothing: requests to present are logged,
 * dismissals do nothing, and queries report null or false.
 */
#include "sdk/gameweave/GameweaveDashboard.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"

namespace gw {

namespace {

GameweaveDashboard gBuiltIn;
GameweaveDashboard* gInstalled = nullptr;  // not retained

}  // namespace

// Page's special members are defined here, where ViewController.h is included, so the
// Ref<ViewController> inside is copied and released with the complete type known.
GameweaveDashboard::Page::Page() = default;
GameweaveDashboard::Page::Page(std::string n, Ref<ViewController> c) : name(std::move(n)), controller(std::move(c)) {}
GameweaveDashboard::Page::Page(const Page& other) = default;
GameweaveDashboard::Page::Page(Page&& other) noexcept = default;
GameweaveDashboard::Page& GameweaveDashboard::Page::operator=(const Page& other) = default;
GameweaveDashboard::Page& GameweaveDashboard::Page::operator=(Page&& other) noexcept = default;
GameweaveDashboard::Page::~Page() = default;

void GameweaveDashboard::presentRootControllerWithTabbedDashboard(const std::string& tab, const std::vector<Page>&) {
    logf("Gameweave: no dashboard to open on the tab '%s'", tab.c_str());
}

void GameweaveDashboard::presentRootControllerWithModal(const Ref<ViewController>& controller) {
    logf("Gameweave: no dashboard to show %s", controller ? controller->className().c_str() : "a page");
}

// The overlay flag makes no difference here, as the request ends in the same log line as a modal.
void GameweaveDashboard::presentModalOverlay(const Ref<ViewController>& controller, bool) {
    presentRootControllerWithModal(controller);
}

void GameweaveDashboard::dismissRootController() {}
bool GameweaveDashboard::dismissRootControllersModal() { return false; }
void GameweaveDashboard::destroyDashboard() {}
ViewController* GameweaveDashboard::rootController() const { return nullptr; }
ViewController* GameweaveDashboard::contentController() const { return nullptr; }
bool GameweaveDashboard::isDismissing() const { return false; }
bool GameweaveDashboard::isHubContent() const { return false; }
NavigationController* GameweaveDashboard::activeNavigationController() const { return nullptr; }
View* GameweaveDashboard::topLevelView() const { return nullptr; }
void GameweaveDashboard::switchedToOfflineDashboard() {}
void GameweaveDashboard::switchedToOnlineDashboard() {}
void GameweaveDashboard::reloadInactiveTabBars() {}

// Only the pointer is kept, so the dashboard must outlive its installation. Passing null brings
// the built-in one back.
void GameweaveDashboard::install(GameweaveDashboard* dashboard) { gInstalled = dashboard; }

GameweaveDashboard& GameweaveDashboard::current() { return gInstalled ? *gInstalled : gBuiltIn; }

}  // namespace gw
