/*
 * Keeps the pointer to the host that requests consult, and supplies the built-in answers for when
 * none is installed. The host is looked up anew on each call to current, so an install or removal
 * takes effect from the next call. The built-in flows cannot bring a request any further, so they
 * end it by calling back into GWActionRequest.
 */
#include "sdk/core/requests/GWCoreHost.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw {
namespace {

// Returns the slot by reference, so install writes the same pointer that current reads.
GWCoreHost*& installed() {
    static GWCoreHost* host = nullptr;
    return host;
}

}  // namespace

void GWCoreHost::install(GWCoreHost* host) { installed() = host; }

// The result should not be kept across an install, because the host it refers to may be gone by
// then.
GWCoreHost& GWCoreHost::current() {
    static GWCoreHost builtIn;
    return installed() ? *installed() : builtIn;
}

// The comparison is exact: "NO" or "yes" both count as not approved.
bool GWCoreHost::hasUserApprovedWeave() {
    return UserDefaults::standard().stringForKey(kUserApprovalDefault) == "YES";
}

// Messages may come from the server: they are passed as arguments, never as formats.
void GWCoreHost::displayErrorMessage(const std::string& message) { logf("Gameweave error: %s", message.c_str()); }

void GWCoreHost::displayErrorMessageAndOfflineButton(const std::string& message) { displayErrorMessage(message); }

void GWCoreHost::displayUpgradeRequiredErrorMessage(const std::vector<uint8_t>& replyBody) {
    logf("Gameweave: the server requires a newer version of the game (%zu bytes of explanation)", replyBody.size());
}

void GWCoreHost::displayServerMaintenanceNotice(const std::vector<uint8_t>& replyBody) {
    logf("Gameweave: the server is down for maintenance (%zu bytes of notice)", replyBody.size());
}

void GWCoreHost::launchGetExtendedCredentialsFlowForRequest(GWActionRequest* request, const std::vector<uint8_t>&, Object*) {
    logLine("Gameweave: the server asks for social-network credentials; there is no dashboard to ask the player");
    // Nobody will dispatch the request again: let its loader go (its caller has heard the failure).
    if (request) request->abandonInLightOfASeriousError();
}

// dispatch returns without releasing the loader on this path, so abandoning the request still
// finds it and posts the caller's failure delegate.
void GWCoreHost::launchLoginFlowForRequest(GWActionRequest* request) {
    logLine("Gameweave: a request needs a logged-in player; there is no login flow, the request is given up");
    if (request) request->abandonInLightOfASeriousError();
}

Ref<GWRequestHandle> GWCoreHost::loginAndBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>&, bool,
                                                                   const std::optional<std::string>&, const GWDelegate&,
                                                                   const GWDelegate&) {
    logLine("Gameweave: there is no login exchange without the SDK; nobody is logged in");
    return nullptr;
}

}  // namespace gw
