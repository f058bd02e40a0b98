/*
 * Each appearance sets up a fresh observer, whose news reaches the page through the forwarder and
 * pops the stack once the status is non-zero.
 */
#include "sdk/dashboard/shell/GWMustBeOnlineErrorController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/kernel/GWReachability.h"

namespace gw {

GWMustBeOnlineErrorController::~GWMustBeOnlineErrorController() {
    // A forwarder still held elsewhere then drops late news instead of calling a destroyed page.
    if (mForwarder) mForwarder->page = nullptr;
}

void GWMustBeOnlineErrorController::viewWillAppear(bool animated) {
    GWDeadEndErrorController::viewWillAppear(animated);
    if (!mForwarder) {
        mForwarder = make<ReachabilityForwarder>();
        mForwarder->page = this;
    }
    // Dropped first, so no old observer stays on when there is no GWReachability instance.
    mReachabilityObserver = GWPointer<GWReachabilityObserver>();
    if (GWReachability::Instance()) {
        mReachabilityObserver = GWPointer<GWReachabilityObserver>(
            new GWReachabilityObserver(GWDelegate(mForwarder.get(), &ReachabilityForwarder::statusChanged)));
    }
    setTitle("You're Offline");
    setHidesBackButton(true);
}

void GWMustBeOnlineErrorController::_onReachabilityStatusChanged(Object* status) {
    auto* reachability = dynamic_cast<GWReachabilityObserver::Status*>(status);
    if (!reachability || static_cast<int>(reachability->value) == 0) return;
    // Popping can release the stack's hold on this page while its method is still running.
    Ref<GWMustBeOnlineErrorController> keep(this);
    if (NavigationController* nav = navigationController()) nav->popViewController(true);
}

}  // namespace gw
