#pragma once
// Hears every reachability report of the game server, on the main thread.

#include <cstdint>

namespace gw {

// The reachability status: 0 not reachable, 1 through the cellular (wide-area) network, 2 through a
// local network. (Named apart: the platform's reachability class holds the name NetworkReachability in
// this namespace.)
enum NetworkReachability_t : int32_t { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalNetwork = 2 };
using NetworkReachabilityStatus = NetworkReachability_t;

class GWIReachabilityObserver {
public:
    virtual ~GWIReachabilityObserver() = default;
    // Called for every report, also when the status did not change.
    virtual void onGameServerReachabilityChanges(NetworkReachabilityStatus previous, NetworkReachabilityStatus current) = 0;
};

}  // namespace gw
