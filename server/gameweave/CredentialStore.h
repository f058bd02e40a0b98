#pragma once
// The players' credentials: an e-mail and password ("http_basic"), a Twitter name and password
// ("twitter") and a Plaza user ("plazaconnect"). Passwords are kept only as salted PBKDF2-HMAC-SHA256
// hashes (a random 16-byte salt per credential, the iteration count stored beside the hash, so hashes
// made with an older count keep verifying and are remade with the current count at the next right
// login); nothing keeps or logs a password in plain text. login() costs one hash whether or not the
// credential exists, and hashTime() tells how long one takes, so that the login route can answer an
// unknown one as late without working it: the time of the answer does not tell which addresses are
// known. A device that logged in with a credential ("session.xml") is remembered until its next
// bootstrap, which then logs in as that credential's player. Adding and removing a credential also
// lists or unlists the network in the social services' table of linked credentials
// (users_credentials). Thread-safe through the database. A password is hashed before the database
// is asked for anything that holds it: a hash takes long, and every request waits for a transaction.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

struct CredentialRecord {
    int64_t id = 0;
    int64_t userId = 0;
    std::string type;        // "http_basic", "twitter" or "plazaconnect"
    std::string identifier;  // the e-mail address, the Twitter name or the Plaza user id
    bool extended = false;   // the network granted the permission to post on the player's behalf
};

// A password as stored: its salt, the PBKDF2 iterations and the hash in hexadecimal.
struct PasswordHash {
    std::string salt;
    int iterations = 0;
    std::string hash;
};

class CredentialStore {
public:
    // PBKDF2 iterations of new hashes unless the server is told otherwise.
    static constexpr int kDefaultIterations = 600000;

    // `database` must outlive the store; `now` gives the time in seconds since 1970.
    CredentialStore(ServerDatabase& database, std::function<int64_t()> now);

    // Adds a credential for `userId`; `password` may be empty (a Plaza credential has none). Answers
    // nothing when the type and identifier are taken.
    std::optional<CredentialRecord> add(int64_t userId, const std::string& type, const std::string& identifier,
                                        const std::string& password);
    std::optional<CredentialRecord> find(const std::string& type, const std::string& identifier) const;
    std::optional<CredentialRecord> byId(int64_t id) const;
    std::optional<CredentialRecord> forPlayer(int64_t userId, const std::string& type) const;
    std::vector<CredentialRecord> allOfUser(int64_t userId) const;
    // Whether `password` is the one of credential `id` (a constant-time comparison of the hashes).
    bool verify(int64_t id, const std::string& password) const;
    // The credential of `type` and `identifier` when `password` is its password; the same work (one
    // hash at the current count) when there is no such credential.
    std::optional<CredentialRecord> login(const std::string& type, const std::string& identifier, const std::string& password);

    // PBKDF2 iterations of hashes made from now on (at least 1).
    void setIterations(int iterations) { mIterations = iterations < 1 ? 1 : iterations; }
    int iterations() const { return mIterations; }
    // PBKDF2 iterations worked so far by verify() and login().
    uint64_t iterationsWorked() const { return mWorked; }
    // How long a hash at the current count takes: the last one made (the first call makes one, not
    // counted as worked, when none was).
    std::chrono::microseconds hashTime() const;
    // `password` with a new salt, hashed at the current count (it takes long: outside any transaction).
    PasswordHash hashPassword(const std::string& password) const;
    void setPassword(int64_t id, const std::string& password);
    void setPassword(int64_t id, const PasswordHash& password);
    void setIdentifier(int64_t id, const std::string& identifier);
    // Also what the table of linked credentials says of the network's permission to post.
    void setExtended(int64_t id, bool extended);
    // Removes the player's credential of `type`; false when there was none.
    bool remove(int64_t userId, const std::string& type);

    // The device `udid` logged in as `userId`; its next bootstrap takes it once.
    void rememberDeviceLogin(const std::string& udid, int64_t userId);
    std::optional<int64_t> takeDeviceLogin(const std::string& udid);

    // The stored form of a password: hex of the PBKDF2-HMAC-SHA256 hash with `salt` (raw bytes).
    static std::string hash(const std::string& password, const std::string& salt, int iterations);

private:
    // hash() with the work counted.
    std::string derive(const std::string& password, const std::string& salt, int iterations) const;
    // hash() with its time kept (hashTime()) when it is of the current count.
    std::string timedHash(const std::string& password, const std::string& salt, int iterations) const;

    ServerDatabase& mDatabase;
    std::atomic<int> mIterations{kDefaultIterations};
    mutable std::atomic<uint64_t> mWorked{0};
    mutable std::atomic<int64_t> mHashMicroseconds{0};
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
