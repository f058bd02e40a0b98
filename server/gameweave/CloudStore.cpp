/*
 * Holds two stores in one database: blobs that belong to a player, and a bucket of objects shared
 * by key. For a granted upload, grant() signs a policy, checkGrant() proves what the post sends
 * back, and putGrantedObject() spends the grant and stores the object. The last of these does not
 * look at the signature, so checkGrant() must have passed first. Grants leave no record when
 * given, only when spent; until then the signature alone vouches for them. objectBody() serves an
 * object in pieces, tied to the row it found at the start.
 */
#include "server/gameweave/CloudStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "server/store/HexText.h"
#include "server/store/SecureRandom.h"

namespace gw::server {
namespace {

// Compared by range, so the answer does not depend on the locale and bytes outside ASCII fail.
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

CloudStore::CloudStore(ServerDatabase& database, std::function<int64_t()> now) : mDatabase(database), mNow(std::move(now)) {
    // Made once for the database and kept in it: a grant outlives the process that gave it.
    mDatabase.execute("INSERT OR IGNORE INTO storage_secret (id, secret) VALUES (1, ?)", {secureRandomHex(20)});
    // Read back because the insert is ignored when a secret already exists; the freshly generated
    // one is then not the one in use.
    mSecret = ServerDatabase::textAt(mDatabase.query("SELECT secret FROM storage_secret WHERE id = 1").at(0), 0);
}

bool CloudStore::keyIsValid(const std::string& key) {
    // The empty test must come first, as key[0] is no character of an empty key. "a-1" passes;
    // "1a" and "a.b" do not.
    if (key.empty() || !isAlpha(key[0])) return false;
    for (char c : key)
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_') return false;
    return true;
}

void CloudStore::put(int64_t userId, const std::string& key, const std::string& blob) {
    mDatabase.execute(
        "INSERT INTO cloud_stores (user_id, key, blob, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (user_id, key) DO UPDATE SET blob = excluded.blob, updated_at = excluded.updated_at",
        {userId, key, blob, mNow()});
}

std::optional<std::string> CloudStore::get(int64_t userId, const std::string& key) const {
    auto row = mDatabase.queryRow("SELECT blob FROM cloud_stores WHERE user_id = ? AND key = ?", {userId, key});
    if (!row) return std::nullopt;
    return ServerDatabase::textAt(*row, 0);
}

bool CloudStore::remove(int64_t userId, const std::string& key) {
    // Looked up before the delete, since afterwards nothing would show whether there had been a
    // blob.
    bool found = get(userId, key).has_value();
    mDatabase.execute("DELETE FROM cloud_stores WHERE user_id = ? AND key = ?", {userId, key});
    return found;
}

std::vector<std::string> CloudStore::keys(int64_t userId) const {
    std::vector<std::string> found;
    for (const auto& row : mDatabase.query("SELECT key FROM cloud_stores WHERE user_id = ? ORDER BY key", {userId}))
        found.push_back(ServerDatabase::textAt(row, 0));
    return found;
}

std::string CloudStore::sign(const std::string& text) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The secret's stored text is the HMAC key as it stands, not decoded from hex. SHA-1 fills 20
    // bytes of the digest buffer, and `length` reports that.
    HMAC(EVP_sha1(), mSecret.data(), static_cast<int>(mSecret.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), digest, &length);
    return hexText(digest, length);
}

StorageGrant CloudStore::grant(const std::string& key) const {
    StorageGrant g;
    g.key = key;
    g.accessKeyId = kAccessKeyId;
    g.acl = "public-read";
    // parsePolicy() depends on this exact layout and field order. At time 1000 the policy starts
    // with "expires=4600".
    g.policy = "expires=" + std::to_string(mNow() + kGrantLifetime) + ";grant=" + secureRandomHex() + ";key=" + key;
    g.signature = sign(g.policy);
    return g;
}

std::string CloudStore::checkGrant(const std::string& key, const std::string& accessKeyId, const std::string& policy,
                                   const std::string& signature) const {
    if (accessKeyId != kAccessKeyId) return "unknown access key";
    // The signature is checked over the whole policy text before any part of it is parsed, so the
    // expiry, grant id and key used below are the ones grant() wrote.
    const std::string expected = sign(policy);
    // The sizes must agree first, because CRYPTO_memcmp reads expected.size() bytes from both
    // sides.
    if (signature.size() != expected.size() || CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0)
        return "the policy's signature does not match";
    const std::optional<Policy> parts = parsePolicy(policy);
    if (!parts) return "malformed policy";
    if (parts->key != key) return "the policy is for another key";
    // The second of expiry still counts: a policy with expires 4600 passes at 4600 and is refused
    // at 4601.
    if (mNow() > parts->expires) return "the policy has expired";
    if (mDatabase.queryRow("SELECT 1 FROM storage_grants_spent WHERE grant_id = ?", {parts->grant})) return "the grant has been used";
    return {};
}

std::optional<CloudStore::Policy> CloudStore::parsePolicy(const std::string& policy) {
    // "expires=<seconds>;grant=<id>;key=<key>": the key last, as it may hold any text.
    const std::string prefix = "expires=", grantField = ";grant=", keyField = ";key=";
    const size_t grant = policy.find(grantField);
    // The search starts at the grant field, so the first ";key=" after it ends the grant id and a
    // later one belongs to the key. Without a grant field, `key` becomes npos too and the test
    // below catches both.
    const size_t key = grant == std::string::npos ? grant : policy.find(keyField, grant);
    // When grant equals prefix.size(), there are no digits between "expires=" and ";grant=".
    if (policy.compare(0, prefix.size(), prefix) != 0 || key == std::string::npos || grant == prefix.size()) return std::nullopt;
    Policy parts;
    for (size_t i = prefix.size(); i < grant; ++i) {
        if (policy[i] < '0' || policy[i] > '9') return std::nullopt;
        // The bound below is tested after each digit, so the value multiplied here is at most 2^50
        // and ten times that stays well within int64_t.
        parts.expires = parts.expires * 10 + (policy[i] - '0');
        if (parts.expires > (int64_t{1} << 50)) return std::nullopt;
    }
    // In "expires=4600;grant=ab;key=k" the fields start at 12 and 21, so the id has 21 - 12 - 7 =
    // 2 characters.
    parts.grant = policy.substr(grant + grantField.size(), key - grant - grantField.size());
    parts.key = policy.substr(key + keyField.size());
    if (parts.grant.empty()) return std::nullopt;
    return parts;
}

std::string CloudStore::putGrantedObject(const std::string& key, const std::string& policy, const std::string& content) {
    const std::optional<Policy> parts = parsePolicy(policy);
    if (!parts) return "malformed policy";
    std::string why;
    // The purge shares checkGrant()'s boundary: a spent grant with expires 4600 keeps its row
    // through 4600 and loses it from 4601, when checkGrant() refuses it as expired.
    mDatabase.transaction([&] {
        // Spent grants are kept only while they could still be used.
        mDatabase.execute("DELETE FROM storage_grants_spent WHERE expires_at < ?", {mNow()});
        // This look decides, not the one in checkGrant(): it shares a transaction with the insert
        // below, so two posts with one grant cannot both store.
        if (mDatabase.queryRow("SELECT 1 FROM storage_grants_spent WHERE grant_id = ?", {parts->grant})) {
            why = "the grant has been used";
            return;
        }
        mDatabase.execute("INSERT INTO storage_grants_spent (grant_id, expires_at) VALUES (?, ?)", {parts->grant, parts->expires});
        putObject(key, content);
    });
    return why;
}

void CloudStore::putObject(const std::string& key, const std::string& content) {
    // A new row, never the old one rewritten: a reader of the old version reads on in its own row
    // until it is gone, never into the new one.
    mDatabase.execute("INSERT OR REPLACE INTO storage_objects (key, content) VALUES (?, ?)", {key, content});
}

namespace {

// A version of a stored object read a piece at a time by its row: when the object is replaced or
// removed meanwhile, the row is gone and the reply ends short, never the rest taken from another version.
class CloudStoreObjectBody : public HttpBodySource {
public:
    CloudStoreObjectBody(ServerDatabase& database, int64_t row, uint64_t length) : mDatabase(database), mRow(row), mLength(length) {}
    uint64_t size() const override { return mLength; }
    std::optional<std::string> read(uint64_t offset, size_t most) override {
        // Clamped to what is left: with length 10, offset 8 and most 4, it asks for 2 bytes. The
        // offset must not exceed mLength, or the unsigned difference would wrap.
        return mDatabase.readValue("storage_objects", "content", mRow, offset, static_cast<size_t>(std::min<uint64_t>(most, mLength - offset)));
    }

private:
    // The body refers to the database and not to the CloudStore, so the database must outlive
    // every reply still being read.
    ServerDatabase& mDatabase;
    int64_t mRow;
    uint64_t mLength;
};

}  // namespace

std::optional<uint64_t> CloudStore::objectLength(const std::string& key) const {
    std::optional<uint64_t> length;
    // One transaction, so that the object cannot be replaced between finding its row and measuring
    // it.
    mDatabase.transaction([&] {
        if (auto row = mDatabase.queryRow("SELECT id FROM storage_objects WHERE key = ?", {key}))
            length = mDatabase.valueLength("storage_objects", "content", ServerDatabase::integerAt(*row, 0));
    });
    return length;
}

std::shared_ptr<HttpBodySource> CloudStore::objectBody(const std::string& key) const {
    // The row and its length read in one transaction: of one version.
    std::shared_ptr<HttpBodySource> body;
    mDatabase.transaction([&] {
        auto row = mDatabase.queryRow("SELECT id FROM storage_objects WHERE key = ?", {key});
        if (!row) return;
        const int64_t id = ServerDatabase::integerAt(*row, 0);
        if (const std::optional<uint64_t> length = mDatabase.valueLength("storage_objects", "content", id))
            body = std::make_shared<CloudStoreObjectBody>(mDatabase, id, *length);
    });
    return body;
}

std::optional<std::string> CloudStore::getObject(const std::string& key) const {
    // Loads the whole content into memory, unlike objectBody().
    auto row = mDatabase.queryRow("SELECT content FROM storage_objects WHERE key = ?", {key});
    if (!row) return std::nullopt;
    return ServerDatabase::textAt(*row, 0);
}

}  // namespace gw::server
