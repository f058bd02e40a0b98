#include "sdk/ui/GWDashboardHost.h"

#include "platform/foundation/Device.h"

namespace gw {
namespace {

GWDashboardHost* sInstalled = nullptr;  // not retained

}  // namespace

bool GWDashboardHost::isLargeScreen() const { return Application::screenSize().width >= 768; }

bool GWDashboardHost::isInLandscapeMode() const { return isLargeScreen() || isLandscape(dashboardOrientation()); }

InterfaceOrientation GWDashboardHost::dashboardOrientation() const {
    return Application::shared().statusBarOrientation();
}

Rect GWDashboardHost::dashboardBounds() const {
    Size s = Application::screenSize();
    if (isLandscape(dashboardOrientation())) return Rect(0, 0, s.height, s.width);
    return Rect(0, 0, s.width, s.height);
}

void GWDashboardHost::performAction(const std::string&, const GWHttpNestedQueryStringWriter&, const std::string&,
                                    const GWDelegate&, const GWDelegate& failure, int, const std::string&, bool) {
    failure.invoke();
}

std::string GWDashboardHost::deviceIdentifier() const { return Device::deviceId(); }

GWDashboardHost& GWDashboardHost::current() {
    static GWDashboardHost platformDefault;
    return sInstalled ? *sInstalled : platformDefault;
}

void GWDashboardHost::install(GWDashboardHost* host) { sInstalled = host; }

}  // namespace gw
