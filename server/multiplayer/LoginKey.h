#pragma once
// The secret under which the multiplayer server keeps its login tokens. A token is 32 bits (the wire's
// width): a plain digest of one is undone by trying every value in minutes. What the store keeps of a
// login is instead an HMAC-SHA256 under this key of the token and the address it was given to, so the
// database file alone tells no live token, nor which address a login belongs to.
//
// The key is 32 bytes from the secure random source. A database file's key lives in a file of its own
// beside it, "<database>.login-key" (0600, as 64 hexadecimal digits), made when the database first
// needs it, so that logins outlive a restart; losing that file ends every login (each client logs in
// again, as the protocol has it for a token the server no longer knows). A database in memory has a key
// in memory.

#include <cstddef>
#include <cstdint>
#include <string>

namespace gw::server {

class LoginKey {
public:
    static constexpr size_t kBytes = 32;

    // The key of the database at `databasePath`: read from its key file, or made and written there when
    // there is none (":memory:" and "": a key of this process alone). Throws DatabaseError when the file
    // cannot be read, written or made private, or holds no key.
    static LoginKey forDatabase(const std::string& databasePath);
    // The key file of the database at `databasePath`.
    static std::string fileOf(const std::string& databasePath) { return databasePath + ".login-key"; }

    // The digest kept of `token`, given to a client known by `address` (clientAddressOf()), in
    // lower-case hexadecimal. Throws DatabaseError when OpenSSL cannot compute it.
    std::string digest(uint32_t token, const std::string& address) const;

private:
    explicit LoginKey(std::string key) : mKey(std::move(key)) {}

    std::string mKey;  // kBytes raw bytes
};

}  // namespace gw::server
