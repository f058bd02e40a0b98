#pragma once
// Whether the promotion service's API host can be reached now, as the platform's reachability service
// sees it. Nothing in the client asks it before a request: a request that cannot get through fails on
// its own and shows the error page.

namespace gw {

class MQReachability {
public:
    enum class Status {
        NotReachable,       // no route, a connection still to be made, a host that cannot be told, no host
        ReachableViaWiFi,   // through a local network
        ReachableViaWWAN,   // through the mobile network
    };

    // Resolves the API base URL's host and asks the platform about it. May block while the name is
    // resolved: not for the main thread.
    static Status status();
};

}  // namespace gw
