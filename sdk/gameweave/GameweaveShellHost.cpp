#include "sdk/gameweave/GameweaveShellHost.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"

namespace gw {

namespace {

GameweaveShellHost gGameweaveShellHostBuiltIn;
GameweaveShellHost* gGameweaveShellHostInstalled = nullptr;  // not retained

}  // namespace

GameweaveShellHost::Page::Page() = default;
GameweaveShellHost::Page::Page(std::string n, Ref<ViewController> c) : name(std::move(n)), controller(std::move(c)) {}
GameweaveShellHost::Page::Page(const Page& other) = default;
GameweaveShellHost::Page::Page(Page&& other) noexcept = default;
GameweaveShellHost::Page& GameweaveShellHost::Page::operator=(const Page& other) = default;
GameweaveShellHost::Page& GameweaveShellHost::Page::operator=(Page&& other) noexcept = default;
GameweaveShellHost::Page::~Page() = default;

void GameweaveShellHost::presentRootControllerWithTabbedDashboard(const std::string& tab, const std::vector<Page>&) {
    logf("Gameweave: no dashboard to open on the tab '%s'", tab.c_str());
}

void GameweaveShellHost::presentRootControllerWithModal(const Ref<ViewController>& controller) {
    logf("Gameweave: no dashboard to show %s", controller ? controller->className().c_str() : "a page");
}

void GameweaveShellHost::presentModalOverlay(const Ref<ViewController>& controller, bool) {
    presentRootControllerWithModal(controller);
}

void GameweaveShellHost::dismissRootController() {}
bool GameweaveShellHost::dismissRootControllersModal() { return false; }
void GameweaveShellHost::destroyDashboard() {}
ViewController* GameweaveShellHost::rootController() const { return nullptr; }
ViewController* GameweaveShellHost::contentController() const { return nullptr; }
bool GameweaveShellHost::isDismissing() const { return false; }
bool GameweaveShellHost::isHubContent() const { return false; }
NavigationController* GameweaveShellHost::activeNavigationController() const { return nullptr; }
View* GameweaveShellHost::topLevelView() const { return nullptr; }
void GameweaveShellHost::switchedToOfflineDashboard() {}
void GameweaveShellHost::switchedToOnlineDashboard() {}
void GameweaveShellHost::reloadInactiveTabBars() {}

void GameweaveShellHost::install(GameweaveShellHost* dashboard) { gGameweaveShellHostInstalled = dashboard; }

GameweaveShellHost& GameweaveShellHost::current() { return gGameweaveShellHostInstalled ? *gGameweaveShellHostInstalled : gGameweaveShellHostBuiltIn; }

}  // namespace gw
