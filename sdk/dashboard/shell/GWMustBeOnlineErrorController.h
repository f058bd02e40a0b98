#pragma once
// The page "MustBeOnlineError": a page that needs the server while the player is offline. Titled
// "You're Offline", with no way back; it takes itself off the stack as soon as the game server is
// reachable again, without a tap.

#include "sdk/core/requests/GWReachabilityObserver.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"

namespace gw {

class GWMustBeOnlineErrorController : public GWDeadEndErrorController, public GWCallbackable {
public:
    // Starts (or restarts) watching the network.
    void viewWillAppear(bool animated) override;
    // Stops watching: the observer's delegate holds this page, which would otherwise never go.
    void viewDidDisappear(bool animated) override;
    // `status`: a number, non-zero when the game server is reachable.
    void _onReachabilityStatusChanged(Object* status);
    bool canReceiveCallbacksNow() const override { return true; }

private:
    GWPointer<GWReachabilityObserver> mReachabilityObserver;  // owned
};

}  // namespace gw
