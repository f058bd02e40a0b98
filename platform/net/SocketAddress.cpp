/*
 * Reads the numeric host and the port out of a stored IPv4 or IPv6 address, and fills such an
 * address from either end of a socket.
 */
#include "platform/net/SocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace gw {

std::string SocketAddress::host() const {
    // INET6_ADDRSTRLEN is large enough for the text of both families.
    char text[INET6_ADDRSTRLEN] = {};
    if (isIPv4()) {
        auto* a = reinterpret_cast<const sockaddr_in*>(&storage);
        if (::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text)) return text;
    } else if (isIPv6()) {
        auto* a = reinterpret_cast<const sockaddr_in6*>(&storage);
        if (::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text)) return text;
    }
    return {};
}

uint16_t SocketAddress::port() const {
    // Ports are stored in network byte order, hence ntohs.
    if (isIPv4()) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    if (isIPv6()) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return 0;
}

bool SocketAddress::ofPeer(int fd, SocketAddress& out) {
    // Goes in as the room available and comes back as the size of the address written.
    out.length = sizeof out.storage;
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&out.storage), &out.length) == 0;
}

bool SocketAddress::ofLocal(int fd, SocketAddress& out) {
    out.length = sizeof out.storage;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&out.storage), &out.length) == 0;
}

}  // namespace gw
