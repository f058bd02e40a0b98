/*
 * Issues OAuth tokens, looks them up and deletes them, with the state held in the tokens and
 * consumers tables. The issuing methods return the clear token, and for an access token the clear
 * session handle, while the new row gets their digests, so the caller must pass them on from that
 * returned record. Lookups go from token to digest to row to TokenRecord. They return an expired
 * token like any other, so a caller has to ask hasExpired() as well.
 */
#include "server/gameweave/TokenStore.h"

#include <openssl/crypto.h>

#include "server/store/SecureRandom.h"
#include "server/store/TokenDigest.h"

namespace gw::server {
namespace {

// fromRow() reads these columns by position, so the order here and the indices there must change
// together.
const std::string kTokenSelect =
    "SELECT token, secret, kind, consumer_key, user_id, authorized, session_handle, expires_at FROM tokens WHERE token = ?";

TokenRecord fromRow(const ServerDatabase::Row& row) {
    TokenRecord record;
    using DB = ServerDatabase;
    record.token = DB::textAt(row, 0);
    record.secret = DB::textAt(row, 1);
    record.kind = DB::textAt(row, 2) == "access" ? TokenRecord::Kind::Access : TokenRecord::Kind::Request;
    record.consumerKey = DB::textAt(row, 3);
    record.userId = DB::integerAt(row, 4);
    record.authorized = DB::integerAt(row, 5) != 0;
    record.sessionHandleDigest = DB::textAt(row, 6);
    record.expiresAt = DB::integerAt(row, 7);
    return record;
}

}  // namespace

bool TokenStore::isSessionHandle(const TokenRecord& record, const std::string& handle) {
    // An empty side is refused before anything is hashed, so a record without a handle matches
    // nothing.
    if (record.sessionHandleDigest.empty() || handle.empty()) return false;
    const std::string given = tokenDigest(handle);
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides. Its running time does not depend on where they differ, so it does not show how much
    // of a guess matched.
    return given.size() == record.sessionHandleDigest.size() &&
           CRYPTO_memcmp(given.data(), record.sessionHandleDigest.data(), given.size()) == 0;
}

TokenStore::TokenStore(ServerDatabase& database, std::function<int64_t()> now) : mDatabase(database), mNow(std::move(now)) {}

void TokenStore::setConsumer(const std::string& key, const std::string& secret) {
    mDatabase.execute("INSERT INTO consumers (consumer_key, secret) VALUES (?, ?) "
                      "ON CONFLICT (consumer_key) DO UPDATE SET secret = excluded.secret",
                      {key, secret});
}

std::optional<std::string> TokenStore::consumerSecret(const std::string& key) const {
    auto row = mDatabase.queryRow("SELECT secret FROM consumers WHERE consumer_key = ?", {key});
    if (!row) return std::nullopt;
    return (*row)[0];
}

TokenRecord TokenStore::issueRequestToken(const std::string& consumerKey, int64_t userId) {
    TokenRecord record;
    record.token = secureRandomHex();
    record.secret = secureRandomHex(20);
    record.consumerKey = consumerKey;
    record.userId = userId;
    record.authorized = userId != 0;
    // User 0 goes in as NULL, so the row names no player until authorize() sets one.
    mDatabase.execute("INSERT INTO tokens (token, secret, kind, consumer_key, user_id, authorized) VALUES (?, ?, 'request', ?, ?, ?)",
                      {tokenDigest(record.token), record.secret, consumerKey, userId ? ServerDatabase::Value(userId) : nullptr,
                       int64_t(record.authorized)});
    return record;
}

TokenRecord TokenStore::issueAccessToken(const std::string& consumerKey, int64_t userId, int64_t lifetimeSeconds) {
    TokenRecord record;
    record.token = secureRandomHex();
    record.secret = secureRandomHex(20);
    record.kind = TokenRecord::Kind::Access;
    record.consumerKey = consumerKey;
    record.userId = userId;
    record.authorized = true;
    record.sessionHandle = secureRandomHex();
    // With the clock at 1000 a lifetime of 3600 gives 4600; zero or a negative lifetime gives 0,
    // which hasExpired() takes as no end.
    record.expiresAt = lifetimeSeconds > 0 ? mNow() + lifetimeSeconds : 0;
    mDatabase.execute(
        "INSERT INTO tokens (token, secret, kind, consumer_key, user_id, authorized, session_handle, expires_at) "
        "VALUES (?, ?, 'access', ?, ?, 1, ?, ?)",
        {tokenDigest(record.token), record.secret, consumerKey, userId, tokenDigest(record.sessionHandle), record.expiresAt});
    // Filled in so that isSessionHandle() works on the returned record as it does on one read
    // back.
    record.sessionHandleDigest = tokenDigest(record.sessionHandle);
    return record;
}

bool TokenStore::authorize(const std::string& token, int64_t userId) {
    bool done = false;
    // The check and the update share one transaction, so that no other change comes between them.
    // find() may start a transaction of its own in here, so transaction() has to allow nesting.
    mDatabase.transaction([&] {
        auto record = find(token);
        if (!record || record->kind != TokenRecord::Kind::Request) return;
        mDatabase.execute("UPDATE tokens SET authorized = 1, user_id = ? WHERE token = ?", {userId, tokenDigest(token)});
        done = true;
    });
    return done;
}

std::optional<TokenRecord> TokenStore::findByDigest(const std::string& digest) const {
    if (digest.empty()) return std::nullopt;
    auto row = mDatabase.queryRow(kTokenSelect, {digest});
    if (!row) return std::nullopt;
    TokenRecord record = fromRow(*row);
    // The column holds the digest, which must not pass for the token itself.
    record.token.clear();
    return record;
}

std::optional<TokenRecord> TokenStore::find(const std::string& token) const {
    if (token.empty()) return std::nullopt;
    const std::string stored = tokenDigest(token);
    auto row = mDatabase.queryRow(kTokenSelect, {stored});
    if (!row) {
        // An older server stored tokens and handles in clear: such a row is kept as digests from now on.
        mDatabase.transaction([&] {
            auto clear = mDatabase.queryRow(kTokenSelect, {token});
            if (!clear) return;
            mDatabase.execute("UPDATE tokens SET token = ?, session_handle = ? WHERE token = ?",
                              {stored, ServerDatabase::textAt(*clear, 6).empty() ? std::string() : tokenDigest(ServerDatabase::textAt(*clear, 6)),
                               token});
            row = mDatabase.queryRow(kTokenSelect, {stored});
        });
        if (!row) return std::nullopt;
    }
    TokenRecord record = fromRow(*row);
    record.token = token;
    return record;
}

// The end is exclusive: a token with expiresAt 4600 is still valid at 4599 and expired at 4600.
bool TokenStore::hasExpired(const TokenRecord& record) const { return record.expiresAt != 0 && mNow() >= record.expiresAt; }

void TokenStore::revoke(const std::string& token) {
    // A row that find() has not yet converted is still keyed by the clear token, so both forms are
    // matched.
    mDatabase.execute("DELETE FROM tokens WHERE token IN (?, ?)", {tokenDigest(token), token});
}

}  // namespace gw::server
