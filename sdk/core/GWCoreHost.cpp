#include "sdk/core/GWCoreHost.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw {
GWCoreHost& GWCoreHost::current() {
    static GWCoreHost builtIn;
    return installedOr(builtIn);
}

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

// Banners -------------------------------------------------------------------------------------------------

View* GWCoreHost::topApplicationWindow() const {
    Application& app = Application::shared();
    if (Window* key = app.keyWindow()) return key;
    // Windows are ordered back to front; the front-most visible one of the normal level.
    const std::vector<Window*>& windows = app.windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window* window = *it;
        if (window && !window->isHidden() && window->windowLevel() == Window::kLevelNormal) return window;
    }
    return nullptr;
}

int GWCoreHost::dashboardOrientation() const { return static_cast<int>(Application::shared().statusBarOrientation()); }

Size GWCoreHost::screenSize() const { return Application::screenSize(); }

Size GWCoreHost::statusBarFrameSize() const {
    Application& app = Application::shared();
    if (app.isStatusBarHidden()) return {0, 0};
    return app.statusBarFrame().size;
}

// The banners' layouts live in the bundle and are read by the SDK's controller loader, which its host
// asks: the core alone has none, so no banner shows (each logs the layout it misses).
Ref<View> GWCoreHost::loadView(const std::string&) const { return nullptr; }

Ref<ViewController> GWCoreHost::loadController(const std::string& name) const {
    if (name.empty()) return nullptr;
    return dynamicRefCast<ViewController>(ClassRegistry::create("GW" + name + "Controller"));
}

void GWCoreHost::launchDashboard(const std::string& tab, const std::vector<Ref<ViewController>>&) const {
    logf("GWNotification: no dashboard to open on the tab '%s'", tab.c_str());
}

}  // namespace gw
