#pragma once
// The players' cloud-storage blobs, and the storage provider's bucket that blobs uploaded with the
// server's upload parameters land in. Blobs are kept byte for byte as the client sent them (the
// client compresses them); the server enforces the key rule and the size limit.
//
// Upload parameters: the server grants one upload of one storage key with a policy naming the key,
// an expiry time and the grant's own random id, and a signature of the policy under the bucket's
// secret; the bucket accepts a multipart post only with that key, policy and signature, before the
// expiry, and only once: the grant is spent by the upload it proves (kept spent until it expires).
// The secret is made once for the database and kept in it, so a grant holds across the server's
// restarts; a signature is compared in constant time. Each version of a stored object is a row of its
// own: a reader gets the version it began on whole, or its reply ends short. Safe from any thread (the
// database locks).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/http/HttpMessage.h"
#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

struct StorageGrant {
    std::string key;
    std::string accessKeyId;
    std::string acl;
    std::string policy;
    std::string signature;
};

class CloudStore {
public:
    static constexpr size_t kMaxBlobSize = 262144;
    // How long a storage grant stays usable, in seconds.
    static constexpr int64_t kGrantLifetime = 3600;
    static constexpr const char* kAccessKeyId = "gameweave-loopback";

    // `database` must outlive the store; `now` gives the time in seconds since 1970.
    CloudStore(ServerDatabase& database, std::function<int64_t()> now);

    // The key rule of cloud-storage blobs: an ASCII letter, then ASCII letters, digits, "-" and "_".
    static bool keyIsValid(const std::string& key);

    // Stores (or replaces) the player's blob under `key`; the caller has checked key and size.
    void put(int64_t userId, const std::string& key, const std::string& blob);
    std::optional<std::string> get(int64_t userId, const std::string& key) const;
    bool remove(int64_t userId, const std::string& key);
    // The player's keys, in key order.
    std::vector<std::string> keys(int64_t userId) const;

    // The storage provider's bucket --------------------------------------------------------------------
    // A grant for one upload of `key` (any text), usable for kGrantLifetime seconds.
    StorageGrant grant(const std::string& key) const;
    // Empty when the post proves its grant for `key`, unspent; else why not.
    std::string checkGrant(const std::string& key, const std::string& accessKeyId, const std::string& policy,
                           const std::string& signature) const;
    // Stores `content` under `key` and spends the grant of `policy` (checked with checkGrant) in one
    // transaction: empty when stored, else why not (another post spent the grant meanwhile).
    std::string putGrantedObject(const std::string& key, const std::string& policy, const std::string& content);
    void putObject(const std::string& key, const std::string& content);
    std::optional<std::string> getObject(const std::string& key) const;
    // The object's length; nothing when there is none.
    std::optional<uint64_t> objectLength(const std::string& key) const;
    // The object's bytes as a reply reads them, a piece at a time from the database, never whole;
    // nothing when there is none. The object replaced or removed meanwhile ends the reply short: no
    // byte of another version is read into it.
    std::shared_ptr<HttpBodySource> objectBody(const std::string& key) const;

private:
    struct Policy {
        int64_t expires = 0;
        std::string grant;
        std::string key;
    };
    // The parts of a policy; nothing when it is malformed.
    static std::optional<Policy> parsePolicy(const std::string& policy);
    std::string sign(const std::string& text) const;

    ServerDatabase& mDatabase;
    std::function<int64_t()> mNow;
    std::string mSecret;  // the bucket's signing secret, kept in the database
};

}  // namespace gw::server
