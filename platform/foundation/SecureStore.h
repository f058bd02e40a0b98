#pragma once
// The keychain's stand-in: secret items (tokens, passwords) kept in one file readable by its owner only
// (mode 0600), rewritten atomically on every change, so an item that add() or update() reported as
// stored survives a crash and a restart. An item that remove() reported as deleted is gone from the
// file, and no temporary that a killed writer left behind keeps a copy of it.
//
// An item is found by its key: the server it belongs to, the account (the item's name), a kind that
// says what sort of item it is (for example "oaut" for OAuth tokens) and the security domain within
// the server (empty for none); other attributes of the platform's items that tell items apart belong
// in `kind` or `server`. Its content is bytes, often UTF-8 text. Items of a file written before keys
// had a security domain are read with none.
//
// A damaged file is logged once, renamed aside and replaced by an empty store; nothing here throws
// or crashes on a bad file. Every operation is safe from any thread. Two instances on the same file
// do not see each other's changes until reload().

#include <compare>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace gw {

class SecureStore {
public:
    struct Key {
        std::string server;
        std::string account;
        std::string kind;
        std::string securityDomain = {};
        auto operator<=>(const Key&) const = default;
    };

    // The results of the platform's keychain calls; code() gives its numeric status.
    enum class Status { Success, DuplicateItem, ItemNotFound, IOError };
    static int code(Status s);  // 0, -25299, -25300, -36

    // The application's store, "<Application Support>/Keychain.plist" under the data root. Like
    // UserDefaults::standard() it follows GW_DATA_ROOT, reloading from the new folder's file.
    static SecureStore& standard();
    static std::filesystem::path standardPath();

    // The store kept in `file`, read now (a missing file is an empty store).
    explicit SecureStore(std::filesystem::path file);
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;

    // Adds a new item; DuplicateItem when the key is taken (use update()), IOError when the file cannot
    // be written (the item is then not stored).
    Status add(const Key& key, Value::Bytes data);
    Status addString(const Key& key, std::string_view text) { return add(key, Value::Bytes(text.begin(), text.end())); }
    // Replaces the content of an existing item; ItemNotFound when there is none.
    Status update(const Key& key, Value::Bytes data);
    Status updateString(const Key& key, std::string_view text) { return update(key, Value::Bytes(text.begin(), text.end())); }
    // The item's content, or nothing when there is no such item.
    std::optional<Value::Bytes> find(const Key& key) const;
    std::optional<std::string> findString(const Key& key) const;
    // Deletes the item; ItemNotFound when there is none.
    Status remove(const Key& key);
    // Deletes every item of `server` (every item when empty); answers how many.
    size_t removeAll(std::string_view server = {});

    // The keys of all items, in key order.
    std::vector<Key> keys() const;
    // Reads the file again, dropping the in-memory items.
    void reload();
    std::filesystem::path path() const;

private:
    struct Item {
        Key key;
        Value::Bytes data;
    };
    void loadLocked();
    bool saveLocked();
    std::vector<Item>::iterator findLocked(const Key& key);

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    std::vector<Item> items_;  // sorted by key
};

}  // namespace gw
