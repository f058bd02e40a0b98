#pragma once
// The dashboard over the game: the facade's presenting seam (GameweaveHost::Shell) filled with the root
// controller, the tabbed dashboard and the single pages and overlays. One presentation a process; the
// product installs it once (GWDashboardPresentation::install) before the SDK starts.
//
// Life of a dashboard: none → appearing (the root controller made and added to the top window, its
// page sliding in) → shown (the facade's dashboardDidAppear) → dismissing (sliding out) → destroyed,
// after which a page queued meanwhile starts the cycle again. A page presented while one is shown or
// going waits (a newer one replaces it). The state of that life (the root controller, the slide away,
// the waiting page, the overlay) is kept on the facade (GameweaveDashboardLaunch): there is no
// dashboard without a running SDK. Main thread only.

#include "sdk/dashboard/shell/GWRootController.h"
#include "sdk/gameweave/GameweaveHost.h"

namespace gw {

class GWGameProfilePageInfo;

class GWDashboardPresentation : public GameweaveHost::Shell {
public:
    // Installs the shared presentation into the facade and makes the shell's pages known to the
    // controller loader. Safe to call again.
    static void install();
    static GWDashboardPresentation& shared();

    // Gives a page pushed on the game's tab the game it is about (its name, icon, id). The game's
    // pages install it (GWGameProfileController::setPushControllerData) when their classes are
    // registered; until then such pages open without it.
    using PushControllerData = void (*)(ViewController* page, GWGameProfilePageInfo* info);
    static void installPushControllerData(PushControllerData give);

    // The overlay shade's tag (a black view faded to 0.85 behind an opaque overlay on a phone).
    static constexpr int kOverlayShadeTag = 489;

    void presentRootControllerWithTabbedDashboard(const std::string& tab, const std::vector<Page>& pages) override;
    void presentRootControllerWithModal(const Ref<ViewController>& controller) override;
    void presentModalOverlay(const Ref<ViewController>& controller, bool opaque) override;
    void dismissRootController() override;
    bool dismissRootControllersModal() override;
    void destroyDashboard() override;
    ViewController* contentController() const override;
    bool isHubContent() const override;
    NavigationController* activeNavigationController() const override;
    View* topLevelView() const override;
    void switchedToOfflineDashboard() override;
    void switchedToOnlineDashboard() override;
    void reloadInactiveTabBars() override;

    // The root controller, or null.
    GWRootController* root() const;

private:
    // Creates the root controller unless a dashboard is shown or going (then `controller` is queued,
    // marked as an `overlay` or not, and the answer is false). False without a running SDK.
    bool tryCreateDashboardWithModal(const Ref<ViewController>& controller, bool overlay);
    // The root controller's slide ended.
    void animationDidStop(bool finished);
    void pushPages(NavigationController* nav, const std::string& tab, const std::vector<Page>& pages);
};

}  // namespace gw
