#pragma once
// The process-wide watcher of whether the SDK's game server (the host of the "server-url" setting)
// can be reached. Observers hear each report on the main thread, in registration order. Main thread
// only.

#include <memory>
#include <optional>
#include <vector>

#include "platform/http/NetworkReachability.h"
#include "sdk/kernel/GWIReachabilityObserver.h"

namespace gw {

class GWReachability {
public:
    // Makes a new single instance, destroying an earlier one (and its observer list).
    static void Initialize();
    // Destroys the instance; Instance() then answers null.
    static void Shutdown();
    // The instance, or null.
    static GWReachability* Instance();

    ~GWReachability();
    GWReachability(const GWReachability&) = delete;
    GWReachability& operator=(const GWReachability&) = delete;

    bool isGameServerReachable() const { return mStatus != NotReachable; }
    NetworkReachabilityStatus status() const { return mStatus; }

    // Appends `observer` (not retained; duplicates allowed). Its owner removes it before going away.
    void addObserver(GWIReachabilityObserver* observer);
    // Removes the first registration of `observer`; nothing when absent.
    void removeObserver(GWIReachabilityObserver* observer);

    // Reads the flags now (none known: not reachable) and reports them.
    void updateNetworkReachabilityNow();
    // The status the flags mean: reachable without a connection to set up first, and then by which way.
    static NetworkReachabilityStatus statusForFlags(uint32_t flags);
    // What the platform calls with each change of the target's flags (`context` unused): applies the
    // flags to the single instance, if there is one.
    static void networkReachabilityCallBack(NetworkReachability* target, uint32_t flags, void* context);

private:
    GWReachability();
    void setIsTargetReachableAccordingToFlags(uint32_t flags);
    void notifyObservers(NetworkReachabilityStatus previous);

    NetworkReachabilityStatus mStatus = NotReachable;
    Ref<NetworkReachability> mTarget;
    std::vector<GWIReachabilityObserver*> mObservers;  // not retained, not owned
};

}  // namespace gw
