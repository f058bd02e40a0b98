#pragma once
// The dashboard shell as installed, except that while no dashboard is open a test's own stack is the
// dashboard's active navigation controller (where pages such as a player's profile are pushed), for
// fixtures that show pages in a stack of their own instead of opening the dashboard.

#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "sdk/gameweave/GameweaveHost.h"

namespace gw::testing {

// Installed over the shell that was (`previous`, put back by the fixture), answering `stack`.
class ActiveStackShell : public GameweaveHost::Shell {
public:
    ActiveStackShell(GameweaveHost::Shell* previous, NavigationController* stack) : mPrevious(previous), mStack(stack) {}
    GameweaveHost::Shell* previous() const { return mPrevious; }
    NavigationController* activeNavigationController() const override {
        NavigationController* open = mPrevious ? mPrevious->activeNavigationController() : nullptr;
        return open ? open : mStack;
    }
    void presentRootControllerWithTabbedDashboard(const std::string& tab, const std::vector<Page>& pages) override {
        mPrevious ? mPrevious->presentRootControllerWithTabbedDashboard(tab, pages) : Shell::presentRootControllerWithTabbedDashboard(tab, pages);
    }
    void presentRootControllerWithModal(const Ref<ViewController>& c) override {
        mPrevious ? mPrevious->presentRootControllerWithModal(c) : Shell::presentRootControllerWithModal(c);
    }
    void presentModalOverlay(const Ref<ViewController>& c, bool opaque) override {
        mPrevious ? mPrevious->presentModalOverlay(c, opaque) : Shell::presentModalOverlay(c, opaque);
    }
    void dismissRootController() override { mPrevious ? mPrevious->dismissRootController() : Shell::dismissRootController(); }
    bool dismissRootControllersModal() override {
        return mPrevious ? mPrevious->dismissRootControllersModal() : Shell::dismissRootControllersModal();
    }
    void destroyDashboard() override { mPrevious ? mPrevious->destroyDashboard() : Shell::destroyDashboard(); }
    ViewController* contentController() const override {
        return mPrevious ? mPrevious->contentController() : Shell::contentController();
    }
    bool isHubContent() const override { return mPrevious ? mPrevious->isHubContent() : Shell::isHubContent(); }
    View* topLevelView() const override { return mPrevious ? mPrevious->topLevelView() : Shell::topLevelView(); }
    void switchedToOfflineDashboard() override {
        mPrevious ? mPrevious->switchedToOfflineDashboard() : Shell::switchedToOfflineDashboard();
    }
    void switchedToOnlineDashboard() override {
        mPrevious ? mPrevious->switchedToOnlineDashboard() : Shell::switchedToOnlineDashboard();
    }
    void reloadInactiveTabBars() override { mPrevious ? mPrevious->reloadInactiveTabBars() : Shell::reloadInactiveTabBars(); }

private:
    GameweaveHost::Shell* mPrevious;  // not retained
    NavigationController* mStack;     // not retained
};

}  // namespace gw::testing
