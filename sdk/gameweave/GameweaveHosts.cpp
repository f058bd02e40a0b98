/*
 * Connects three host interfaces, for the request code, the banners and the dashboard's pages, to
 * the Gameweave facade. Each adapter holds no data of its own: a call comes in through the
 * interface and is passed to a static function of the facade, or in a few cases to a screen,
 * presence or service class. The adapters are static objects, and the two functions at the end
 * register and clear them as a set.
 */
#include "sdk/gameweave/GameweaveHosts.h"

#include "platform/ui/ViewController.h"
#include "sdk/core/banners/GWNotificationHost.h"
#include "sdk/core/requests/GWCoreHost.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/gameweave/GWBootstrapService.h"
#include "sdk/gameweave/GWPresenceLink.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveScreens.h"
#include "sdk/services/GWUserService.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

namespace {

class FacadeCoreHost : public GWCoreHost {
public:
    GWProvider* provider() override { return Gameweave::provider(); }
    bool hasUserApprovedWeave() override { return Gameweave::hasUserApprovedWeave(); }
    bool isDisabled() override { return Gameweave::isDisabled(); }
    bool isShowingFullScreen() override { return Gameweave::isShowingFullScreen(); }
    bool isDashboardHubOpen() override { return Gameweave::isDashboardHubOpen(); }
    bool areErrorScreensAllowed() override { return Gameweave::areErrorScreensAllowed(); }
    void displayErrorMessage(const std::string& message) override { Gameweave::displayErrorMessage(message); }
    void displayErrorMessageAndOfflineButton(const std::string& message) override {
        Gameweave::displayErrorMessageAndOfflineButton(message);
    }
    void displayUpgradeRequiredErrorMessage(const std::vector<uint8_t>& replyBody) override {
        Gameweave::displayUpgradeRequiredErrorMessage(replyBody);
    }
    void displayServerMaintenanceNotice(const std::vector<uint8_t>& replyBody) override {
        Gameweave::displayServerMaintenanceNotice(replyBody);
    }
    void launchLoginFlowForRequest(GWActionRequest* request) override { Gameweave::launchLoginFlowForRequest(request); }
    void launchGetExtendedCredentialsFlowForRequest(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                                    Object* noticeUserData) override {
        GameweaveScreens::current().launchGetExtendedCredentialsFlow(request, replyBody, noticeUserData);
    }
    void onLocalCredentialsDestroyed() override {
        // Clean-up once the local credentials are gone: the social networks are logged out, the
        // presence link is closed if there is one, and the add-ons are told last, when both are
        // done.
        GameweaveScreens::current().logOutSocialNetworks();
        if (GWPresenceLink* presence = GWPresenceLink::current()) presence->disconnect();
        Gameweave::notifyAddOnsUserLoggedOut();
    }
    Ref<GWRequestHandle> loginAndBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                          bool forceCreateAccount, const std::optional<std::string>& userId,
                                                          const GWDelegate& onSuccess, const GWDelegate& onFailure) override {
        // Goes straight to the service rather than through GameweaveLogin::doBootstrap, so this
        // call itself neither checks the approval nor touches the in-progress flag. The caller
        // gets the handle and its own delegates are used.
        return GWBootstrapService::doBootstrapWithDeviceToken(deviceToken, forceCreateAccount, userId, onSuccess, onFailure);
    }
    std::string sessionId() override { return Gameweave::sessionId(); }
    unsigned getPollingFrequencyDefault() override {
        int64_t seconds = Gameweave::getPollingFrequencyDefault();
        // Zero and negative settings become 0. Without the test, -1 would turn into 4294967295 in
        // the cast to a 32-bit unsigned; 30 stays 30.
        return seconds > 0 ? static_cast<unsigned>(seconds) : 0;
    }
};

class FacadeNotificationHost : public GWNotificationHost {
public:
    bool isDisabled() const override { return Gameweave::isDisabled(); }
    bool isDashboardHubOpen() const override { return Gameweave::isDashboardHubOpen(); }
    GWNotificationDelegate* notificationDelegate() const override { return Gameweave::getNotificationDelegate(); }
    View* topApplicationWindow() const override {
        // A presentation window set on the facade wins; with none, the base class picks the
        // window.
        if (View* window = Gameweave::presentationWindow()) return window;
        return GWNotificationHost::topApplicationWindow();
    }
    int notificationPosition() const override { return Gameweave::notificationPosition(); }
    int dashboardOrientation() const override { return Gameweave::getDashboardOrientation(); }
    void launchDashboard(const std::string& tab, const std::vector<Ref<ViewController>>& controllers) const override {
        std::vector<GameweaveDashboard::Page> pages;
        // The banners hand over bare controllers, so each page gets an empty name; the order of
        // the controllers is kept.
        for (const auto& c : controllers) pages.push_back({std::string(), c});
        Gameweave::launchDashboardWithDelegate(nullptr, tab, pages);
    }
};

// What the dashboard's pages ask of the facade: the dashboard's orientation and bounds, closing it, its
// offline mode and the accounts known on this device.
class FacadeDashboardHost : public GWDashboardHost {
public:
    bool isLargeScreen() const override { return Gameweave::isLargeScreen(); }
    bool isInLandscapeMode() const override { return Gameweave::isInLandscapeMode(); }
    InterfaceOrientation dashboardOrientation() const override {
        // The cast checks no range, so the facade's number must already be a value of
        // InterfaceOrientation.
        return static_cast<InterfaceOrientation>(Gameweave::getDashboardOrientation());
    }
    Rect dashboardBounds() const override { return Gameweave::getDashboardBounds(); }
    bool hasUserApprovedWeave() const override { return Gameweave::hasUserApprovedWeave(); }
    void dismissDashboard() override { Gameweave::dismissDashboard(); }
    void switchToOfflineDashboard() override { Gameweave::switchToOfflineDashboard(); }
    void findUsersForLocalDevice(const GWDelegate& success, const GWDelegate& failure) override {
        // Asked of the user service directly; the two delegates are passed on as they came.
        GWUserService::findUsersForLocalDevice(success, failure);
    }
};

// Static storage keeps the raw pointers given to the install calls valid while the program runs,
// with nothing to free on removal.
FacadeCoreHost gCoreHost;
FacadeNotificationHost gNotificationHost;
FacadeDashboardHost gDashboardHost;

}  // namespace

void installGameweaveHosts() {
    GWCoreHost::install(&gCoreHost);
    GWNotificationHost::setHost(&gNotificationHost);
    GWDashboardHost::install(&gDashboardHost);
}

// Clears all three registrations made by installGameweaveHosts. The objects themselves remain, so
// a later install can register them again.
void uninstallGameweaveHosts() {
    GWCoreHost::install(nullptr);
    GWNotificationHost::setHost(nullptr);
    GWDashboardHost::install(nullptr);
}

}  // namespace gw
