#pragma once
// The network reachability the Linux kernel can tell: a host is reachable when its name resolves, one of
// its addresses has a route, and the interface that route leaves by is up and running; a modem's link
// (wwan, rmnet) counts as the wide-area network. The kernel's link, address and route messages
// (rtnetlink) are the word that the network may have changed, heard on a thread of its own.

#include <string>

#include "platform/http/NetworkReachability.h"

namespace gw {

class SystemNetworkReachability : public NetworkReachability::System {
public:
    // What one look at the way to a host found.
    struct Path {
        bool resolved = false;  // the name gave addresses
        bool routed = false;    // the kernel has a route to one of them
        bool linkUp = false;    // the route's interface is up and running
        bool wideArea = false;  // that interface is a modem's
    };

    // Makes the system's answers those of every reachability target (NetworkReachability::installSystem).
    static void install();

    // The flag word of `path`: reachable (with the wide-area bit for a modem) only when the whole way
    // is there, else 0.
    static uint32_t flagsFor(const Path& path);
    // Looks at the way to `hostName` now (blocks while the name resolves).
    static Path pathTo(const std::string& hostName);

    std::optional<uint32_t> flagsForHost(const std::string& hostName) override;
    void watch(std::function<void()> changed) override;
};

}  // namespace gw
