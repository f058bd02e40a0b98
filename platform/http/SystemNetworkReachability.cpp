/*
 * Judges a host by asking the kernel, without sending anything to the host itself. pathTo resolves
 * the name and tries its addresses in order, pathToAddress finds the route for one address and the
 * interface behind it, and flagsFor reduces the result to a flag word. Separately, watch starts a
 * thread that sleeps on kernel messages and reports only that something may have changed, so the
 * listener has to ask again. The two halves share no state: flagsForHost works whether or not
 * watch has run.
 */
#include "platform/http/SystemNetworkReachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/foundation/Log.h"

namespace gw {
namespace {

// Compares addresses without their ports. Null is accepted because getifaddrs lists an interface
// that has no address with a null ifa_addr.
bool sameAddress(const sockaddr* a, const sockaddr* b) {
    if (!a || !b || a->sa_family != b->sa_family) return false;
    if (a->sa_family == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr == reinterpret_cast<const sockaddr_in*>(b)->sin_addr.s_addr;
    if (a->sa_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(b)->sin6_addr, sizeof(in6_addr)) == 0;
    return false;
}

// Matches by prefix so that numbered names count: "wwan0" and "rmnet_data0" are modems, "wlan0" is
// not.
bool isModemInterface(const char* name) {
    return std::strncmp(name, "wwan", 4) == 0 || std::strncmp(name, "rmnet", 5) == 0;
}

// The way out to `address`: a datagram socket connected to it makes the kernel choose the route (nothing
// is sent); the source address it chose names the interface.
SystemNetworkReachability::Path pathToAddress(const addrinfo& address) {
    SystemNetworkReachability::Path path;
    path.resolved = true;
    int fd = ::socket(address.ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return path;
    sockaddr_storage target{};
    std::memcpy(&target, address.ai_addr, std::min<size_t>(address.ai_addrlen, sizeof target));
    // Any port: the route depends on the address alone.
    if (target.ss_family == AF_INET) reinterpret_cast<sockaddr_in*>(&target)->sin_port = htons(9);
    if (target.ss_family == AF_INET6) reinterpret_cast<sockaddr_in6*>(&target)->sin6_port = htons(9);
    sockaddr_storage source{};
    socklen_t sourceLength = sizeof source;
    bool routed = ::connect(fd, reinterpret_cast<sockaddr*>(&target), address.ai_addrlen) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr*>(&source), &sourceLength) == 0;
    ::close(fd);
    // Connecting a datagram socket fails at once when the kernel has no route, so the path stays
    // resolved only and flagsFor gives 0.
    if (!routed) return path;
    path.routed = true;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        path.linkUp = true;  // a route and no word on its link: take the route's word
        return path;
    }
    bool found = false;
    for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (!sameAddress(i->ifa_addr, reinterpret_cast<sockaddr*>(&source))) continue;
        found = true;
        // IFF_UP says the interface is enabled, IFF_RUNNING that its link is operational; an
        // enabled port with no cable has only the first.
        path.linkUp = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        path.wideArea = isModemInterface(i->ifa_name);
        break;
    }
    ::freeifaddrs(interfaces);
    // The address can disappear between getsockname and getifaddrs. The route still counts then,
    // and wideArea stays false.
    if (!found) path.linkUp = true;
    return path;
}

// Watches the kernel's link, address and route messages and calls `changed` after each burst of them.
void watchRoutingMessages(std::function<void()> changed) {
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) {
        logf("Reachability: cannot open the kernel's routing messages (%s); changes go unnoticed", std::strerror(errno));
        return;
    }
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        logf("Reachability: cannot listen to the kernel's routing messages (%s); changes go unnoticed", std::strerror(errno));
        ::close(fd);
        return;
    }
    // The detached thread owns the socket and the callback and has no stop signal, so whatever
    // `changed` captures must stay valid for as long as the process runs.
    std::thread([fd, changed = std::move(changed)] {
        char buffer[8192];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // A change comes as a burst of messages (an interface going down takes its addresses and
            // routes along): read until a quiet tenth of a second, then ask once.
            bool more = true;
            while (more) {
                ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                // ENOBUFS means the kernel dropped messages because the socket's buffer was full.
                // That is still news of a change, and since the contents are never read, nothing
                // needed is lost.
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS && errno != EINTR) {
                    ::close(fd);
                    return;
                }
                pollfd quiet{fd, POLLIN, 0};
                // Each message restarts the wait: with messages at 0, 40 and 90 ms, the call comes
                // at about 190 ms.
                more = ::poll(&quiet, 1, 100) > 0;
            }
            // Runs on this thread. Messages that arrive meanwhile queue in the socket and start
            // another round.
            changed();
        }
        ::close(fd);
    }).detach();
}

}  // namespace

void SystemNetworkReachability::install() {
    // The static's initializer runs once even when threads race here; later calls change nothing.
    static const bool installed = [] {
        NetworkReachability::installSystem(std::make_shared<SystemNetworkReachability>());
        return true;
    }();
    (void)installed;
}

uint32_t SystemNetworkReachability::flagsFor(const Path& path) {
    // A modem path with every step present gives 0x2 | 0x40000 = 0x40002; one missing step gives
    // 0, whatever wideArea says.
    if (!path.resolved || !path.routed || !path.linkUp) return 0;
    return NetworkReachability::kReachable | (path.wideArea ? NetworkReachability::kIsWWAN : 0u);
}

SystemNetworkReachability::Path SystemNetworkReachability::pathTo(const std::string& hostName) {
    Path best;
    if (hostName.empty()) return best;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &addresses) != 0 || !addresses) return best;
    best.resolved = true;
    for (addrinfo* a = addresses; a; a = a->ai_next) {
        if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
        Path path = pathToAddress(*a);
        if (flagsFor(path) != 0) {
            best = path;
            break;
        }
        // No usable address yet: keep the furthest look, so a routed address whose link is down is
        // not overwritten by a later one without a route.
        if (path.routed) best = path;
    }
    ::freeaddrinfo(addresses);
    return best;
}

// A failed lookup answers 0 (not reachable) rather than nothing.
std::optional<uint32_t> SystemNetworkReachability::flagsForHost(const std::string& hostName) {
    return flagsFor(pathTo(hostName));
}

void SystemNetworkReachability::watch(std::function<void()> changed) { watchRoutingMessages(std::move(changed)); }

}  // namespace gw
