/*
 * Keeps sign-in credentials, each found by type and identifier and holding a salted PBKDF2 hash,
 * and mirrors the types a player has in users_credentials. login() finds the record, verify()
 * recomputes the hash with the stored salt and count, and setPassword() renews it when the count
 * differs from the current one. Hashing is slow on purpose, so add() does it before opening its
 * transaction. timedHash() measures the hashes, which is where hashTime() gets its answer. A
 * credential may have no password; its stored hash is then empty and no login matches it.
 */
#include "server/gameweave/CredentialStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "server/store/HexText.h"
#include "server/store/SecureRandom.h"

namespace gw::server {
namespace {

using DB = ServerDatabase;

std::string newSalt() { return secureRandomHex(); }

// Reads by position in the column order of kCredentialStoreColumns. Salt and hash are not among
// the columns, so a record never carries them.
CredentialRecord recordOf(const DB::Row& row) {
    CredentialRecord r;
    r.id = DB::integerAt(row, 0);
    r.userId = DB::integerAt(row, 1);
    r.type = DB::textAt(row, 2);
    r.identifier = DB::textAt(row, 3);
    r.extended = DB::integerAt(row, 4) != 0;
    return r;
}

// A stored count past this is damage, not a hash to spend minutes on.
constexpr int64_t kMaxStoredIterations = 100000000;

constexpr const char* kCredentialStoreColumns = "SELECT id, user_id, type, identifier, extended FROM credentials ";

}  // namespace

CredentialStore::CredentialStore(ServerDatabase& database, std::function<int64_t()> now)
    : mDatabase(database), mNow(std::move(now)) {}

// The output is 32 bytes, a single SHA-256 block, so PBKDF2 runs its iterations once. The salt is
// used as its text, not decoded from hex. Changing either would make every stored hash fail to
// match.
std::string CredentialStore::hash(const std::string& password, const std::string& salt, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                          EVP_sha256(), sizeof out, out) != 1)
        throw DatabaseError("password hashing failed");
    return hexText(out, sizeof out);
}

std::string CredentialStore::timedHash(const std::string& password, const std::string& salt, int iterations) const {
    const auto start = std::chrono::steady_clock::now();
    std::string derived = hash(password, salt, iterations);
    // Only a run at the current count is recorded, as another count would misstate what a new hash
    // costs. The floor of 1 matters because hashTime() takes 0 to mean not measured yet.
    if (iterations == mIterations)
        mHashMicroseconds = std::max<int64_t>(
            1, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    return derived;
}

std::string CredentialStore::derive(const std::string& password, const std::string& salt, int iterations) const {
    // Adds up the iterations spent on checking passwords, including login()'s check without a
    // match. Hashes made for new passwords go straight to timedHash() and are not counted.
    mWorked += static_cast<uint64_t>(iterations);
    return timedHash(password, salt, iterations);
}

std::chrono::microseconds CredentialStore::hashTime() const {
    // With nothing timed yet, one full hash is made for its duration alone and its result dropped,
    // so the first caller may wait that long.
    if (mHashMicroseconds.load() == 0) timedHash("", std::string(16, '\0'), mIterations);
    return std::chrono::microseconds(mHashMicroseconds.load());
}

PasswordHash CredentialStore::hashPassword(const std::string& password) const {
    // The count travels with the hash, so the password can still be verified after mIterations
    // changes.
    PasswordHash made{newSalt(), mIterations, {}};
    made.hash = timedHash(password, made.salt, made.iterations);
    return made;
}

std::optional<CredentialRecord> CredentialStore::add(int64_t userId, const std::string& type, const std::string& identifier,
                                                     const std::string& password) {
    // Hashed first: the transaction holds every other request of the server until it ends.
    PasswordHash stored{newSalt(), mIterations, {}};
    // Without a password the hash stays empty, which verify() and login() refuse, so such a
    // credential cannot be opened with an empty password.
    if (!password.empty()) stored = hashPassword(password);
    std::optional<CredentialRecord> added;
    mDatabase.transaction([&] {
        // A type and identifier already in use leave `added` empty. Looking inside the transaction
        // keeps another add() from slipping in before the insert.
        if (find(type, identifier)) return;
        int64_t id = mDatabase.execute(
            "INSERT INTO credentials (user_id, type, identifier, salt, iterations, password_hash, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {userId, type, identifier, stored.salt, int64_t{stored.iterations}, stored.hash, mNow()});
        // The social services list the player's linked networks from their own table.
        mDatabase.execute("INSERT OR IGNORE INTO users_credentials (user_id, credential_type) VALUES (?, ?)", {userId, type});
        added = CredentialRecord{id, userId, type, identifier, false};
    });
    return added;
}

std::optional<CredentialRecord> CredentialStore::find(const std::string& type, const std::string& identifier) const {
    auto row = mDatabase.queryRow(std::string(kCredentialStoreColumns) + "WHERE type = ? AND identifier = ?", {type, identifier});
    if (!row) return std::nullopt;
    return recordOf(*row);
}

std::optional<CredentialRecord> CredentialStore::byId(int64_t id) const {
    auto row = mDatabase.queryRow(std::string(kCredentialStoreColumns) + "WHERE id = ?", {id});
    if (!row) return std::nullopt;
    return recordOf(*row);
}

std::optional<CredentialRecord> CredentialStore::forPlayer(int64_t userId, const std::string& type) const {
    // If a player has several credentials of one type, the one with the lowest id is taken.
    auto row = mDatabase.queryRow(std::string(kCredentialStoreColumns) + "WHERE user_id = ? AND type = ? ORDER BY id LIMIT 1", {userId, type});
    if (!row) return std::nullopt;
    return recordOf(*row);
}

std::vector<CredentialRecord> CredentialStore::allOfUser(int64_t userId) const {
    std::vector<CredentialRecord> all;
    for (const auto& row : mDatabase.query(std::string(kCredentialStoreColumns) + "WHERE user_id = ? ORDER BY id", {userId}))
        all.push_back(recordOf(row));
    return all;
}

bool CredentialStore::verify(int64_t id, const std::string& password) const {
    auto row = mDatabase.queryRow("SELECT salt, iterations, password_hash FROM credentials WHERE id = ?", {id});
    if (!row) return false;
    std::string stored = DB::textAt(*row, 2);
    if (stored.empty() || password.empty()) return false;
    const int64_t iterations = DB::integerAt(*row, 1);
    // Tested while still 64 bits wide: the upper limit of 100000000 fits an int, so the cast below
    // cannot change the value.
    if (iterations < 1 || iterations > kMaxStoredIterations) return false;
    std::string given = derive(password, DB::textAt(*row, 0), static_cast<int>(iterations));
    // CRYPTO_memcmp needs equal lengths, and its time does not tell where the two hashes first
    // differ.
    return given.size() == stored.size() && CRYPTO_memcmp(given.data(), stored.data(), stored.size()) == 0;
}

std::optional<CredentialRecord> CredentialStore::login(const std::string& type, const std::string& identifier,
                                                      const std::string& password) {
    auto credential = find(type, identifier);
    // The record from find() has no hash or count, so they are read here to choose the path below.
    auto row = credential ? mDatabase.queryRow("SELECT iterations, password_hash FROM credentials WHERE id = ?", {credential->id})
                          : std::nullopt;
    // An unknown identifier, a credential without a password and an empty password given all end
    // here with the same answer, so the caller cannot tell them apart.
    if (!row || DB::textAt(*row, 1).empty() || password.empty()) {
        // No password to compare with: the same work as a comparison, for an answer as slow.
        derive(password, "0123456789abcdef0123456789abcdef", mIterations);
        return std::nullopt;
    }
    // The password must be proven before the rehash below, which would otherwise store whatever
    // was typed. Any count other than mIterations leads to it, a higher one too.
    if (!verify(credential->id, password)) return std::nullopt;
    // A hash of an older count is remade with the current one while the password is at hand.
    if (DB::integerAt(*row, 0) != mIterations) setPassword(credential->id, password);
    return credential;
}

void CredentialStore::setPassword(int64_t id, const std::string& password) { setPassword(id, hashPassword(password)); }

// Takes a hash made earlier, so a caller can do the slow part before it opens a transaction. Salt,
// count and hash change in one statement because a hash only matches with the salt and count it
// was made from.
void CredentialStore::setPassword(int64_t id, const PasswordHash& password) {
    mDatabase.execute("UPDATE credentials SET salt = ?, iterations = ?, password_hash = ? WHERE id = ?",
                      {password.salt, int64_t{password.iterations}, password.hash, id});
}

void CredentialStore::setIdentifier(int64_t id, const std::string& identifier) {
    mDatabase.execute("UPDATE credentials SET identifier = ? WHERE id = ?", {identifier, id});
}

void CredentialStore::setExtended(int64_t id, bool extended) {
    const int64_t flag = extended ? 1 : 0;
    // Both tables change together or not at all. The flag belongs to one credential here but to a
    // player and type in users_credentials, so with several credentials of one type the last call
    // decides the latter.
    mDatabase.transaction([&] {
        mDatabase.execute("UPDATE credentials SET extended = ? WHERE id = ?", {flag, id});
        // The social services read the same permission from their table of linked credentials.
        mDatabase.execute("UPDATE users_credentials SET has_global_permissions = ? WHERE (user_id, credential_type) = "
                          "(SELECT user_id, type FROM credentials WHERE id = ?)",
                          {flag, id});
    });
}

bool CredentialStore::remove(int64_t userId, const std::string& type) {
    // Asked before the deletes, which remove every credential of this type and not just the one
    // found here.
    bool had = forPlayer(userId, type).has_value();
    mDatabase.transaction([&] {
        mDatabase.execute("DELETE FROM credentials WHERE user_id = ? AND type = ?", {userId, type});
        mDatabase.execute("DELETE FROM users_credentials WHERE user_id = ? AND credential_type = ?", {userId, type});
    });
    return had;
}

void CredentialStore::rememberDeviceLogin(const std::string& udid, int64_t userId) {
    // A udid has one player at a time: a later login replaces the earlier one.
    mDatabase.execute("INSERT INTO device_logins (udid, user_id) VALUES (?, ?) "
                      "ON CONFLICT (udid) DO UPDATE SET user_id = excluded.user_id",
                      {udid, userId});
}

std::optional<int64_t> CredentialStore::takeDeviceLogin(const std::string& udid) {
    std::optional<int64_t> userId;
    // Reading and deleting in one transaction means that of two calls for the same udid only one
    // gets the player; the other gets nothing.
    mDatabase.transaction([&] {
        auto row = mDatabase.queryRow("SELECT user_id FROM device_logins WHERE udid = ?", {udid});
        if (!row) return;
        userId = DB::integerAt(*row, 0);
        mDatabase.execute("DELETE FROM device_logins WHERE udid = ?", {udid});
    });
    return userId;
}

}  // namespace gw::server
