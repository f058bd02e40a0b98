/*
 * Three adapters without fields answer the questions that the core, the presence service and the
 * dashboard pages ask upward. Nearly every override hands its call to the facade class that owns
 * the state, so an answer is looked up anew at each call. The few decisions made here are how a
 * logout spreads, which window carries the banners, when a stack counts as showing an error, and
 * whether the page on top takes an arriving message or it is left as unread. The adapters are
 * file-level objects whose addresses go out on install and are replaced by null on uninstall.
 */
#include "sdk/gameweave/GameweaveLowerHosts.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/gameweave/GWBootstrapService.h"
#include "sdk/gameweave/GWMessagePage.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveAddOns.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/presence/GWPresenceHost.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/presence/GWPresenceSubjects.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"

namespace gw {

namespace {

class FacadeCoreHost : public GWCoreHost {
public:
    GWProvider* provider() override { return GameweaveSession::provider(); }
    bool hasUserApprovedWeave() override { return GameweaveUserOptions::hasUserApprovedWeave(); }
    bool isDisabled() const override { return GameweaveUserOptions::isDisabled(); }
    bool isShowingFullScreen() override { return GameweaveDashboardLaunch::isShowingFullScreen(); }
    bool isDashboardHubOpen() const override { return GameweaveDashboardLaunch::isDashboardHubOpen(); }
    bool areErrorScreensAllowed() override { return GameweaveSession::areErrorScreensAllowed(); }
    void displayErrorMessage(const std::string& message) override { GameweaveHooks::displayErrorMessage(message); }
    void displayErrorMessageAndOfflineButton(const std::string& message) override {
        GameweaveHooks::displayErrorMessageAndOfflineButton(message);
    }
    void displayUpgradeRequiredErrorMessage(const std::vector<uint8_t>& replyBody) override {
        GameweaveHooks::displayUpgradeRequiredErrorMessage(replyBody);
    }
    void displayServerMaintenanceNotice(const std::vector<uint8_t>& replyBody) override {
        GameweaveHooks::displayServerMaintenanceNotice(replyBody);
    }
    void launchLoginFlowForRequest(GWActionRequest* request) override {
        GameweaveLogin::launchLoginFlowForRequest(request);
    }
    void launchGetExtendedCredentialsFlowForRequest(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                                    Object* noticeUserData) override {
        GameweaveHost::screens().launchGetExtendedCredentialsFlow(request, replyBody, noticeUserData);
    }
    // The social sessions are ended first, then the presence connection, and the add-ons hear of
    // the logout last, once both have been told to go. The presence service may not be there at
    // this point, so a null instance skips only its own step.
    void onLocalCredentialsDestroyed() override {
        GameweaveHost::screens().logOutSocialNetworks();
        if (GWPresenceService* presence = GWPresenceService::sharedInstance()) presence->disconnect();
        GameweaveAddOns::notifyAddOnsUserLoggedOut();
    }
    // Goes to the bootstrap service directly and not through GameweaveLogin::doBootstrap, so the
    // approval check and the joining of a bootstrap under way, which belong to that method, are
    // not applied on this path.
    Ref<GWRequestHandle> loginAndBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                          bool forceCreateAccount, const std::optional<std::string>& userId,
                                                          const GWDelegate& onSuccess, const GWDelegate& onFailure) override {
        return GWBootstrapService::doBootstrapWithDeviceToken(deviceToken, forceCreateAccount, userId, onSuccess, onFailure);
    }
    std::string sessionId() override { return GameweaveSession::sessionId(); }
    unsigned getPollingFrequencyDefault() override {
        int64_t seconds = GameweaveUserOptions::getPollingFrequencyDefault();
        // The option is signed, and a negative value cast to unsigned would turn into an enormous
        // interval: -1 would become 4294967295 where unsigned has 32 bits. Zero and anything below
        // give 0, while 30 stays 30.
        return seconds > 0 ? static_cast<unsigned>(seconds) : 0;
    }
    // Banners.
    GWNotificationDelegate* notificationDelegate() const override {
        return GameweaveSession::getNotificationDelegate();
    }
    View* topApplicationWindow() const override {
        if (View* window = GameweaveSession::presentationWindow()) return window;
        // The base class is named explicitly because a plain call would come back to this override
        // and never end. It is reached only when the session has no presentation window of its
        // own.
        return GWCoreHost::topApplicationWindow();
    }
    int notificationPosition() const override { return GameweaveSession::notificationPosition(); }
    int dashboardOrientation() const override { return GameweaveSession::getDashboardOrientation(); }
    // Banners and the pages a tapped notice opens come by name from the controller loader, as every
    // page of the SDK does: the bundle's layouts with their large-screen, landscape and override
    // variants, then (pages) the registered classes.
    Ref<View> loadView(const std::string& name) const override { return GWControllerLoader::loadView(name, nullptr); }
    Ref<ViewController> loadController(const std::string& name) const override {
        return GWControllerLoader::load(name, nullptr);
    }
    void launchDashboard(const std::string& tab, const std::vector<Ref<ViewController>>& controllers) const override {
        std::vector<GameweaveHost::Shell::Page> pages;
        // The controllers are loaded already, so each page carries an empty name beside its
        // controller. Their order is kept, and an empty list gives an empty page list.
        for (const auto& c : controllers) pages.push_back({std::string(), c});
        GameweaveDashboardLaunch::launchDashboardWithDelegate(nullptr, tab, pages);
    }
};

// What the dashboard's pages ask of the facade: the dashboard's orientation and bounds, closing it, its
// offline mode and the accounts known on this device.
class FacadeDashboardHost : public GWDashboardHost {
public:
    bool isLargeScreen() const override { return GameweaveDashboardLaunch::isLargeScreen(); }
    bool isInLandscapeMode() const override { return GameweaveDashboardLaunch::isInLandscapeMode(); }
    InterfaceOrientation dashboardOrientation() const override {
        // The cast checks no range, so the session's orientation numbers must be the same as those
        // of InterfaceOrientation.
        return static_cast<InterfaceOrientation>(GameweaveSession::getDashboardOrientation());
    }
    Rect dashboardBounds() const override { return GameweaveDashboardLaunch::getDashboardBounds(); }
    View* topLevelView() const override { return GameweaveDashboardLaunch::getTopLevelView(); }
    bool hasUserApprovedWeave() const override { return GameweaveUserOptions::hasUserApprovedWeave(); }
    void dismissDashboard() override { Gameweave::dismissDashboard(); }
    void switchToOfflineDashboard() override { GameweaveHooks::switchToOfflineDashboard(); }
    // The error pages go to the active stack: another stack (the account flow's) has none coming.
    bool isShowingErrorScreen(NavigationController* nav) const override {
        // Without a stack there is nothing that could show an error, and the comparison and the
        // page lookup below need a real one.
        if (!nav) return false;
        // On a stack that is not the active one only the top page counts: a dead-end page under
        // another page gives false. An empty top gives false as well, since a dynamic_cast of null
        // yields null.
        if (nav != GameweaveDashboardLaunch::getActiveNavigationController())
            return dynamic_cast<GWDeadEndErrorController*>(nav->topViewController()) != nullptr;
        return GameweaveHooks::isShowingErrorScreenInNavController(nav);
    }
    void findUsersForLocalDevice(const GWDelegate& success, const GWDelegate& failure) override {
        GWUserService::findUsersForLocalDeviceOnSuccess(success, failure);
    }
};

// The presence service logs in as the player the provider is authenticated for.
class FacadePresenceHost : public GWPresenceHost {
public:
    std::string localUserId() override {
        // The options remember the last player even when nobody is authenticated, so the
        // remembered id alone does not prove a login. An empty string stands for nobody.
        return isAuthenticated() ? GameweaveUserOptions::lastLoggedInUserId() : std::string();
    }
    // With the dashboard closed the banner alone tells of the message. Open, an inbox list or a
    // conversation on top takes the message itself; any other page leaves it waiting as unread: the
    // unread count of its kind (conversations, or starred threads) becomes 1 unless it counts some
    // already, so the inbox's badges show it.
    bool showForumPostInDashboard(GWResource& resource) override {
        // The active stack stands for an open dashboard. False is returned only when there is
        // none; true means that the message was given to a page or noted in a count.
        NavigationController* nav = GameweaveDashboardLaunch::getActiveNavigationController();
        if (!nav) return false;
        // The test is on what the page can do, not on which page it is: a page that implements
        // GWMessagePage is told of the message, and no count is touched.
        if (auto* page = dynamic_cast<GWMessagePage*>(nav->topViewController())) {
            page->messagePushed();
            return true;
        }
        // A resource of another type leaves this null and so falls to the post count, together
        // with posts that are not part of a conversation.
        auto* post = dynamic_cast<GWPresenceForumPost*>(&resource);
        if (post && post->presenceIsDiscussionConversation()) {
            // The count works as a mark here, not as a tally: 0 becomes 1, but 3 stays 3 when one
            // more message arrives.
            if (GameweaveUserOptions::unreadIMCount() == 0) GameweaveUserOptions::setUnreadIMCount(1);
        } else if (GameweaveUserOptions::unreadPostCount() == 0) {
            GameweaveUserOptions::setUnreadPostCount(1);
        }
        return true;
    }
    void playerPresenceChanged(GWResource& player) override {
        // The text is taken from the user's own online flag, so the caller must have updated that
        // flag before calling. A resource that is not a GWUser is ignored.
        if (auto* user = dynamic_cast<GWUser*>(&player)) GameweaveNotifications::postFriendPresenceChanged(*user, user->online() ? "online" : "offline");
    }
};

// Only the addresses of these objects are handed to install, so they live as long as the program
// and not as long as the facade instance. Having no fields, they can be installed again after an
// uninstall.
FacadeCoreHost gCoreHost;
FacadePresenceHost gPresenceHost;
FacadeDashboardHost gDashboardHost;

}  // namespace

// Each host is a separate slot, so a host added here also needs its null counterpart in
// uninstallGameweaveLowerHosts.
void installGameweaveLowerHosts() {
    GWCoreHost::install(&gCoreHost);
    GWPresenceHost::install(&gPresenceHost);
    GWDashboardHost::install(&gDashboardHost);
}

// Once the slots are null, late questions from the lower layers no longer reach the facade's state
// through these adapters.
void uninstallGameweaveLowerHosts() {
    GWCoreHost::install(nullptr);
    GWPresenceHost::install(nullptr);
    GWDashboardHost::install(nullptr);
}

}  // namespace gw
