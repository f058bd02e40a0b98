#pragma once
// What the core asks of the SDK facade. The request road: whether the player has approved the SDK,
// the dashboard's state, the error screens and special flows that failed replies start, the session
// the requests report, and the provider itself. The banners: whether the SDK is switched off, the
// game's notification delegate, the window banners go into, the screen facts that place them, and
// what a tapped notice opens.
//
// The facade implements this interface and installs itself with GWCoreHost::install at
// initialisation (and removes itself at shutdown). Until then the built-in host answers as the SDK
// does without a facade instance: the approval is read from the user defaults, the dashboard is
// closed, no error screen is shown (failures are logged), the login flow gives up on the request at
// once, the session id is "0" and there is no provider; banners go into the application's front
// window at the bottom left, with no delegate, the status bar's orientation, the phone's screen,
// banners built in code, controllers from the class registry and no dashboard to open. Main thread
// only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"
#include "sdk/kernel/GWInstallable.h"

namespace gw {

class GWActionRequest;
class GWDelegate;
class GWNotificationDelegate;
class GWProvider;
class GWRequestHandle;
class View;
class ViewController;

class GWCoreHost : public GWInstallable<GWCoreHost> {
public:
    // The SDK version every request reports.
    static constexpr int32_t kVersionNumber = 9232010;
    // The user-default entry that holds the player's answer to the approval question ("YES"/"NO").
    static constexpr const char* kUserApprovalDefault = "GameweaveUserOptionUserWeaveApproval";
    // Seconds between polls of the player's activities when the user options hold no other period.
    static constexpr unsigned kDefaultPollingFrequency = 30;

    virtual ~GWCoreHost() = default;

    // The installed host (install(); null: the built-in host), or the built-in one.
    static GWCoreHost& current();

    // The SDK's provider; null without one (no request can then be sent).
    virtual GWProvider* provider() { return nullptr; }

    // Gate of every action.
    virtual bool hasUserApprovedWeave();
    // Whether the SDK is switched off: no action is sent and no banner shows.
    virtual bool isDisabled() const { return false; }

    // Dashboard state.
    virtual bool isShowingFullScreen() { return false; }
    // Whether the dashboard's hub is on screen; background notices are dropped meanwhile.
    virtual bool isDashboardHubOpen() const { return false; }
    virtual bool areErrorScreensAllowed() { return false; }

    // Error screens and the flows that failed replies start. The built-in host logs the message.
    virtual void displayErrorMessage(const std::string& message);
    virtual void displayErrorMessageAndOfflineButton(const std::string& message);
    // HTTP 426: the reply body is the server's explanation.
    virtual void displayUpgradeRequiredErrorMessage(const std::vector<uint8_t>& replyBody);
    // HTTP 450.
    virtual void displayServerMaintenanceNotice(const std::vector<uint8_t>& replyBody);
    // HTTP 430: asks the player for the social-network credentials the reply names; `request`
    // (retained by the flow as long as it needs it) is dispatched again once they are given.
    // `noticeUserData` is the request notice's user data (may be null).
    virtual void launchGetExtendedCredentialsFlowForRequest(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                                            Object* noticeUserData);
    // A request that needs a logged-in player while nobody is logged in. The flow logs in and
    // dispatches `request` again, or gives up with GWActionRequest::abandonInLightOfASeriousError.
    // The built-in host gives up at once.
    virtual void launchLoginFlowForRequest(GWActionRequest* request);

    // Logging out (GWProvider::destroyLocalCredentials): the Plaza session logs out, the presence
    // connection closes and the add-ons hear of it. The built-in host has none of them.
    virtual void onLocalCredentialsDestroyed() {}

    // Logging in (GWProvider::loginAndBootstrapWithDeviceToken): the login exchange with these
    // arguments; its handle, or null when it could not be sent. The built-in host has no login: it
    // answers null and neither delegate runs.
    virtual Ref<GWRequestHandle> loginAndBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken,
                                                                  bool forceCreateAccount,
                                                                  const std::optional<std::string>& userId,
                                                                  const GWDelegate& onSuccess, const GWDelegate& onFailure);

    // Session facts every request reports.
    virtual int32_t versionNumber() { return kVersionNumber; }
    virtual std::string sessionId() { return "0"; }

    // The poller's period when the user options hold none.
    virtual unsigned getPollingFrequencyDefault() { return kDefaultPollingFrequency; }

    // Banners ------------------------------------------------------------------------------------------
    // The game's notification delegate, not retained; null when none.
    virtual GWNotificationDelegate* notificationDelegate() const { return nullptr; }
    // The window banners are added to, not retained; null when there is none. The built-in host answers
    // the application's key window, else its front-most window.
    virtual View* topApplicationWindow() const;
    // Where banners show: 0 top left, 1 bottom left, 2 top right, 3 bottom right.
    virtual int notificationPosition() const { return 1; }
    // The dashboard's interface orientation: 1 portrait, 2 upside down, 3 and 4 landscape. The built-in
    // host follows the status bar, which the game turns to its own orientation.
    virtual int dashboardOrientation() const;
    // The main screen's size in points; the built-in host answers the phone's.
    virtual Size screenSize() const;
    // Whether the screen is a large one (its bounds reach 768 points across).
    virtual bool isLargeScreen() const { return screenSize().width >= 768; }
    // The size of the status bar's frame; (0, 0) while it is hidden.
    virtual Size statusBarFrameSize() const;

    // A new banner from its layout, by the layout's name ("NotificationView"); null when there is none.
    // The SDK's host loads it with the controller loader (its large-screen, landscape and override
    // variants); the built-in host, a core without the loader, has none.
    virtual Ref<View> loadView(const std::string& name) const;
    // What a tapped notice may open: a new controller made by its short name ("Leaderboards"); null
    // when there is none. The SDK's host loads it with the controller loader; the built-in host makes
    // the class registered as "GW<name>Controller", when it is a controller.
    virtual Ref<ViewController> loadController(const std::string& name) const;
    // Opens the dashboard on the tab `tab` with `controllers` pushed in order. The built-in host, an SDK
    // without a dashboard, logs and does nothing.
    virtual void launchDashboard(const std::string& tab, const std::vector<Ref<ViewController>>& controllers) const;

    // Whether banners show at the top: positions 0 and 2.
    bool invertNotifications() const {
        int pos = notificationPosition();
        return pos == 0 || pos == 2;
    }
    // Whether the dashboard lies in landscape: on a large screen, or in orientation 3 or 4.
    bool isInLandscapeMode() const {
        int o = dashboardOrientation();
        return isLargeScreen() || o == 3 || o == 4;
    }
};

}  // namespace gw
