#pragma once
// The page "MustBeOnlineError": a page that needs the server while the player is offline. Titled
// "You're Offline", with no way back; as soon as the game server is reachable again it pops its
// stack, without a tap. It hears the network from each appearance until it goes (a newer appearance
// replaces the observer), also while another page covers it.

#include "sdk/core/requests/GWReachabilityObserver.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"

namespace gw {

class GWMustBeOnlineErrorController : public GWDeadEndErrorController {
public:
    ~GWMustBeOnlineErrorController() override;

    // Starts (or restarts) watching the network.
    void viewWillAppear(bool animated) override;
    // `status`: a number, non-zero when the game server is reachable.
    void _onReachabilityStatusChanged(Object* status);
    bool canReceiveCallbacksNow() const override { return true; }

private:
    // Passes the observer's news on to the page without holding it: the page owns the observer, and
    // an observer holding the page back would keep both alive for good.
    class ReachabilityForwarder : public Object, public GWCallbackable {
    public:
        GWMustBeOnlineErrorController* page = nullptr;  // not retained; the page clears it as it goes
        void statusChanged(Object* status) {
            if (page) page->_onReachabilityStatusChanged(status);
        }
    };

    GWPointer<GWReachabilityObserver> mReachabilityObserver;  // owned
    Ref<ReachabilityForwarder> mForwarder;
};

}  // namespace gw
