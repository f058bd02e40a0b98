/*
 * Answers the banners' questions about the application, such as its windows, screen and status
 * bar, straight from the platform, and serves as the host until another is installed. current()
 * picks between the two on every call, so a change made by setHost takes effect at the next call.
 */
#include "sdk/core/banners/GWNotificationHost.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace gw {
namespace {

// Not owned: whoever installs a host must keep it alive until it is replaced or setHost(nullptr)
// brings the default back.
GWNotificationHost* gInstalledHost = nullptr;

}  // namespace

View* GWNotificationHost::topApplicationWindow() const {
    Application& app = Application::shared();
    // The key window wins whatever its level; the search below runs only when there is none.
    if (Window* key = app.keyWindow()) return key;
    // Windows are ordered back to front; the front-most visible one of the normal level.
    const std::vector<Window*>& windows = app.windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window* window = *it;
        if (window && !window->isHidden() && window->windowLevel() == Window::kLevelNormal) return window;
    }
    return nullptr;
}

int GWNotificationHost::dashboardOrientation() const {
    return static_cast<int>(Application::shared().statusBarOrientation());
}

Size GWNotificationHost::screenSize() const {
    return Application::screenSize();
}

Size GWNotificationHost::statusBarFrameSize() const {
    Application& app = Application::shared();
    // A hidden bar counts as zero by zero, so it takes up no room in a caller's layout.
    if (app.isStatusBarHidden()) return {0, 0};
    return app.statusBarFrame().size;
}

Ref<ViewController> GWNotificationHost::loadController(const std::string& name) const {
    if (name.empty()) return nullptr;
    // The name "Foo" asks the registry for "GWFooController"; an object that is not a
    // ViewController comes back as null.
    return dynamicRefCast<ViewController>(ClassRegistry::create("GW" + name + "Controller"));
}

// This host has no dashboard, so the request is only logged and the controllers are ignored.
void GWNotificationHost::launchDashboard(const std::string& tab, const std::vector<Ref<ViewController>>&) const {
    logf("GWNotification: no dashboard to open on the tab '%s'", tab.c_str());
}

GWNotificationHost& GWNotificationHost::current() {
    static GWNotificationHost defaultHost;
    return gInstalledHost ? *gInstalledHost : defaultHost;
}

void GWNotificationHost::setHost(GWNotificationHost* host) {
    gInstalledHost = host;
}

}  // namespace gw
