#pragma once
// The OAuth side of the server's state: the consumers (games) it knows with their secrets, and the
// tokens it has issued. A request token is issued to a consumer, authorised for a player and
// exchanged once for an access token; an access token belongs to one player and may carry a session
// handle with which it is renewed, and a lifetime. Thread-safe through the database.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

struct TokenRecord {
    enum class Kind { Request, Access };

    std::string token;
    std::string secret;
    Kind kind = Kind::Request;
    std::string consumerKey;
    int64_t userId = 0;          // the player it stands for; 0 for a request token not yet authorised
    bool authorized = false;     // a request token the player has authorised
    std::string sessionHandle;   // an access token's renewal handle
    int64_t expiresAt = 0;       // seconds since 1970; 0 never
};

class TokenStore {
public:
    // `database` must outlive the store; `now` gives the time in seconds since 1970.
    TokenStore(ServerDatabase& database, std::function<int64_t()> now);

    // Adds or replaces consumer `key` with `secret`.
    void setConsumer(const std::string& key, const std::string& secret);
    // The secret of consumer `key`, or nothing when the server does not know it.
    std::optional<std::string> consumerSecret(const std::string& key) const;

    // A new request token for `consumerKey`, authorised at once for `userId` when that is not 0.
    TokenRecord issueRequestToken(const std::string& consumerKey, int64_t userId);
    // A new access token of `userId` for `consumerKey`, with a session handle; it expires after
    // `lifetimeSeconds` (0: never).
    TokenRecord issueAccessToken(const std::string& consumerKey, int64_t userId, int64_t lifetimeSeconds);
    // Authorises request token `token` for `userId`; false when it is not an outstanding request token.
    bool authorize(const std::string& token, int64_t userId);
    // The token record, or nothing when unknown.
    std::optional<TokenRecord> find(const std::string& token) const;
    // Whether `record` has expired by now.
    bool hasExpired(const TokenRecord& record) const;
    // Deletes `token`; nothing when unknown.
    void revoke(const std::string& token);

private:
    ServerDatabase& mDatabase;
    std::function<int64_t()> mNow;
};

// `bytes` random bytes from the system's generator, as lower-case hexadecimal digits.
std::string randomHex(size_t bytes);

}  // namespace gw::server
