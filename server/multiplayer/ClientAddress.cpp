/*
 * Parses the peer's text into binary IPv6 and prints it again, so different spellings of one
 * address give one result.
 */
#include "server/multiplayer/ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace gw::server {

std::string clientAddressOf(const std::string& peer) {
    in6_addr v6{};
    // Plain IPv4 text fails this parse as well and comes back whole.
    if (::inet_pton(AF_INET6, peer.c_str(), &v6) != 1) return peer;
    char text[INET6_ADDRSTRLEN] = {};
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        in_addr v4{};
        std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
        ::inet_ntop(AF_INET, &v4, text, sizeof text);
        return text;
    }
    // Clears the last 8 of the 16 bytes.
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    ::inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace gw::server
