#pragma once
// What the request road asks of the SDK facade: whether the player has approved the SDK, the
// dashboard's state, the error screens and special flows that failed replies start, the session the
// requests report, and the provider itself.
//
// The facade implements this interface and installs itself with GWCoreHost::install at
// initialisation (and removes itself at shutdown). Until then the built-in host answers as the SDK
// does without a facade instance: the approval is read from the user defaults, the dashboard is
// closed, no error screen is shown (failures are logged), the login flow gives up on the request at
// once, the session id is "0" and there is no provider. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class GWActionRequest;
class GWDelegate;
class GWProvider;
class GWRequestHandle;

class GWCoreHost {
public:
    // The SDK version every request reports.
    static constexpr int32_t kVersionNumber = 9232010;
    // The user-default entry that holds the player's answer to the approval question ("YES"/"NO").
    static constexpr const char* kUserApprovalDefault = "GameweaveUserOptionUserWeaveApproval";
    // Seconds between polls of the player's activities when the user options hold no other period.
    static constexpr unsigned kDefaultPollingFrequency = 30;

    virtual ~GWCoreHost() = default;

    // Makes `host` (not owned; null: the built-in host) the one the request road asks. The host must
    // stay alive until it is replaced.
    static void install(GWCoreHost* host);
    // The installed host, or the built-in one.
    static GWCoreHost& current();

    // The SDK's provider; null without one (no request can then be sent).
    virtual GWProvider* provider() { return nullptr; }

    // Gate of every action.
    virtual bool hasUserApprovedWeave();
    virtual bool isDisabled() { return false; }

    // Dashboard state.
    virtual bool isShowingFullScreen() { return false; }
    virtual bool isDashboardHubOpen() { return false; }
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
};

}  // namespace gw
