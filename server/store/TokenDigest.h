#pragma once
// The form in which the servers keep a secret they issue or check (an access token, a session handle,
// a password-reset link's token): its SHA-256, so that a copy of a database lets nobody act as a
// player. The Gameweave server stores its tokens so, and the multiplayer server asks it about a login's
// access token by the same digest.

#include <string>

namespace gw::server {

// SHA-256 of `token`, in lower-case hexadecimal. Throws DatabaseError when OpenSSL cannot hash (the
// stores that call it answer such a failure as a failure of their database).
std::string tokenDigest(const std::string& token);

}  // namespace gw::server
