#pragma once
// The address a client is known by for its logins and its wrong tokens: an IPv4 address whole (and so
// an IPv6 address that carries one, "::ffff:a.b.c.d"); an IPv6 address by its network's first 64
// bits ("2001:db8:1:2::/64"), since a host picks the rest of its address itself, as many as it likes.
// Text that is no address (a test's, say) stands for itself.

#include <string>

namespace gw::server {

std::string clientAddressOf(const std::string& peer);

}  // namespace gw::server
