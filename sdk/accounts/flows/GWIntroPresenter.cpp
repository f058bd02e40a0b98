#include "sdk/accounts/flows/GWIntroPresenter.h"

#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/dashboard/shell/GWRootController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveLogin.h"

namespace gw::GWIntroPresenter {
namespace {

Ref<GWIntroNavigationController> sPresented;

GWRootController* introDashboardRoot() {
    return dynamic_cast<GWRootController*>(GameweaveDashboardLaunch::getRootController());
}

// Makes `container` the one shown, taking away the one shown before; false when it is shown already.
bool introTakeTurn(const Ref<GWIntroNavigationController>& container) {
    if (!container) return false;
    if (sPresented == container) return false;
    if (sPresented) dismiss(false);
    sPresented = container;
    return true;
}

// Shows `container` as the full-screen dashboard's modal page, sliding in; false when no dashboard is
// full screen. Asked after the turn is taken: the container it replaces may have been the dashboard.
bool introOverOpenDashboard(const Ref<GWIntroNavigationController>& container) {
    GWRootController* root = introDashboardRoot();
    if (!root || !GameweaveDashboardLaunch::isShowingFullScreen()) return false;
    root->presentModalViewController(container, true);
    return true;
}

}  // namespace

Ref<GWIntroNavigationController> wrap(const Ref<ViewController>& page) {
    auto nav = make<GWNavigationController>(page);
    nav->setNavigationBarHidden(true);
    // The background is put in when the view is made: hidden before, it would come back then and
    // cover the container's own behind pages that draw none (the message page).
    nav->view();
    nav->hideBackground();
    auto container = make<GWIntroNavigationController>(nav);
    container->setFullscreenFrame(false, false);
    return container;
}

void presentAsDashboard(const Ref<GWIntroNavigationController>& container) {
    if (!introTakeTurn(container)) return;
    GameweaveDashboardLaunch::presentRootControllerWithModal(container);
}

void presentOverDashboard(const Ref<GWIntroNavigationController>& container) {
    if (!introTakeTurn(container)) return;
    if (!introOverOpenDashboard(container)) GameweaveDashboardLaunch::presentRootControllerWithModal(container);
}

void presentApproval(const Ref<GWIntroNavigationController>& container) {
    // The facade keeps the approval's container while it is the dashboard's content; over the open
    // hub the root controller holds it and the facade lets it go.
    if (GameweaveDashboardLaunch::isDashboardHubOpen()) {
        GameweaveLogin::setRetainedIntroController(nullptr);
        presentOverDashboard(container);
    } else {
        GameweaveLogin::setRetainedIntroController(container);
        presentAsDashboard(container);
    }
}

void presentOverlay(const Ref<GWIntroNavigationController>& container) {
    if (!introTakeTurn(container)) return;
    // An overlay would wait for an open dashboard to go: over one the page is its modal page instead.
    // Queued behind the dashboard, the page asking for the credentials would not come up while the
    // player is there, and the request that needs them (the post he just sent from a dashboard page)
    // would seem to have gone through when it has not (a failure shown as success).
    if (!introOverOpenDashboard(container)) GameweaveDashboardLaunch::presentModalOverlay(container, true);
}

void hold(const Ref<GWIntroNavigationController>& container) { GameweaveLogin::setRetainedIntroController(container); }

GWIntroNavigationController* held() {
    return dynamic_cast<GWIntroNavigationController*>(GameweaveLogin::retainedIntroController());
}

void dismiss(bool animated) {
    Ref<ViewController> retained(GameweaveLogin::retainedIntroController());
    GameweaveLogin::setRetainedIntroController(nullptr);
    if (retained && GWIntroFlow::activeIntroFlow() == dynamic_cast<GWIntroFlow*>(retained.get()))
        GWIntroFlow::setActiveIntroFlow(nullptr);
    Ref<GWIntroNavigationController> shown = std::move(sPresented);
    if (!shown) return;
    if (GWIntroFlow::activeIntroFlow() == shown.get()) GWIntroFlow::setActiveIntroFlow(nullptr);
    GWRootController* root = introDashboardRoot();
    if (!root) return;
    if (root->modalViewController() == shown.get()) {
        root->dismissModalViewControllerAnimated(animated);
    } else if (root->contentController() == shown.get() && !GameweaveDashboardLaunch::isDashboardDismissing()) {
        if (animated) {
            GameweaveDashboardLaunch::dismissRootController();
        } else {
            GameweaveDashboardLaunch::destroyDashboard();
        }
    }
}

GWIntroNavigationController* presented() { return sPresented.get(); }

}  // namespace gw::GWIntroPresenter
