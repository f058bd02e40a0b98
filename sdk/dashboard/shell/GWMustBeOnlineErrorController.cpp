#include "sdk/dashboard/shell/GWMustBeOnlineErrorController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/kernel/GWReachability.h"

namespace gw {

void GWMustBeOnlineErrorController::viewWillAppear(bool animated) {
    GWDeadEndErrorController::viewWillAppear(animated);
    mReachabilityObserver = GWPointer<GWReachabilityObserver>();
    if (GWReachability::Instance()) {
        mReachabilityObserver = GWPointer<GWReachabilityObserver>(
            new GWReachabilityObserver(GWDelegate(this, &GWMustBeOnlineErrorController::_onReachabilityStatusChanged)));
    }
    setTitle("You're Offline");
    setHidesBackButton(true);
}

void GWMustBeOnlineErrorController::viewDidDisappear(bool animated) {
    GWDeadEndErrorController::viewDidDisappear(animated);
    mReachabilityObserver = GWPointer<GWReachabilityObserver>();
}

void GWMustBeOnlineErrorController::_onReachabilityStatusChanged(Object* status) {
    auto* reachability = dynamic_cast<GWReachabilityObserver::Status*>(status);
    if (!reachability || static_cast<int>(reachability->value) == 0) return;
    NavigationController* nav = navigationController();
    if (nav && nav->topViewController() == this) nav->popViewController(true);
}

}  // namespace gw
