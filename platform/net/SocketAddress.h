#pragma once
// An IPv4 or IPv6 socket address as the system gives it, with its numeric host text and port.

#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace gw {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    int family() const { return storage.ss_family; }
    bool isIPv4() const { return family() == AF_INET; }
    bool isIPv6() const { return family() == AF_INET6; }
    // The numeric host ("127.0.0.1", "::1"); empty when the family is neither IPv4 nor IPv6.
    std::string host() const;
    uint16_t port() const;

    // The peer or local address of a connected socket; false when the system cannot tell.
    static bool ofPeer(int fd, SocketAddress& out);
    static bool ofLocal(int fd, SocketAddress& out);
};

}  // namespace gw
