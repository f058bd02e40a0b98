#pragma once
// The OAuth side of the server's state: the consumers (games) it knows with their secrets, and the
// tokens it has issued. A request token is issued to a consumer, authorised for a player and
// exchanged once for an access token; an access token belongs to one player and may carry a session
// handle with which it is renewed, and a lifetime. Thread-safe through the database.
//
// A stolen database must not let anyone act as a player: the tokens and session handles are kept
// only as SHA-256 digests (a token is looked up by the digest of the one a request presents). The
// token secrets are kept as issued, because the OAuth HMAC-SHA1 signature is checked by computing it
// again with the secret itself; without the token that goes with it, a secret signs nothing.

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
    std::string sessionHandle;   // an access token's renewal handle, as issued (empty in a record found)
    std::string sessionHandleDigest;  // its digest, as stored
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
    // The token record of `token` (its `token` the one given), or nothing when unknown. A token stored
    // in clear by an older server is stored as its digest from then on.
    std::optional<TokenRecord> find(const std::string& token) const;
    // The token record stored under `digest` (tokenDigest(), server/store/TokenDigest.h), its `token`
    // empty; nothing when unknown. How another server that keeps only the digest of a token asks about it.
    std::optional<TokenRecord> findByDigest(const std::string& digest) const;
    // Whether `record` has expired by now.
    bool hasExpired(const TokenRecord& record) const;
    // Deletes `token`; nothing when unknown.
    void revoke(const std::string& token);

    // Whether `handle` is the session handle of `record`.
    static bool isSessionHandle(const TokenRecord& record, const std::string& handle);

private:
    ServerDatabase& mDatabase;
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
