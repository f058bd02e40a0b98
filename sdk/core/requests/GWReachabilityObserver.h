#pragma once
// Tells one GWDelegate of every reachability report of the game server. Registered with
// GWReachability from construction to destruction; its owner holds it in a GWPointer. Main thread
// only.

#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWIReachabilityObserver.h"
#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWReachabilityObserver : public GWIReachabilityObserver, public GWSmartObject {
public:
    // What the delegate receives: the current status.
    class Status : public Object {
    public:
        explicit Status(NetworkReachabilityStatus value) : value(value) {}
        const NetworkReachabilityStatus value;
        std::string className() const override { return "GWReachabilityStatus"; }
    };

    // Copies `delegate` and joins the observers of GWReachability::Instance(), which must exist.
    explicit GWReachabilityObserver(const GWDelegate& delegate);
    // Leaves the observers of the instance there is now (none: nothing to leave).
    ~GWReachabilityObserver() override;
    GWReachabilityObserver(const GWReachabilityObserver&) = delete;
    GWReachabilityObserver& operator=(const GWReachabilityObserver&) = delete;

    // Invokes the delegate with the current status; the previous one is not passed on.
    void onGameServerReachabilityChanges(NetworkReachabilityStatus previous, NetworkReachabilityStatus current) override;

private:
    GWDelegate mDelegate;
};

}  // namespace gw
