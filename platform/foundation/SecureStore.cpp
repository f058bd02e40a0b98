/*
 * Keeps a list of secret items in memory, sorted by key, and mirrors it in one property list file.
 * Loading fills the list from the file; lookups binary-search it and never touch the disk. A
 * change is made in memory first, then the whole list is written out, and a failed write puts the
 * old list back, so memory and file agree on what is stored. Public methods take the instance's
 * mutex and the helpers ending in Locked expect it held; the process-wide instance has a second
 * mutex, always taken before the instance's own.
 */
#include "platform/foundation/SecureStore.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListFile.h"

namespace gw {
namespace {

constexpr const char* kWho = "SecureStore";

// A function-local static is built on first use, and thread-safely, so standard() also works when
// called during another file's static initialisation.
std::mutex& standardMutex() {
    static std::mutex m;
    return m;
}

// Read and written only under standardMutex().
SecureStore* gStandard = nullptr;

}  // namespace

int SecureStore::code(Status s) {
    switch (s) {
        case Status::Success: return 0;
        case Status::DuplicateItem: return -25299;
        case Status::ItemNotFound: return -25300;
        case Status::IOError: return -36;
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new status is not handled above.
    return -36;
}

std::filesystem::path SecureStore::standardPath() { return Paths::applicationSupportPath() / "Keychain.plist"; }

// The path is worked out on every call, but the file is read again only when the path has changed.
// The object stays the same, so references obtained earlier then show the new folder's items too.
SecureStore& SecureStore::standard() {
    std::lock_guard lock(standardMutex());
    std::filesystem::path path = standardPath();
    if (!gStandard) {
        gStandard = new SecureStore(path);  // lives for the process; every change is already on disk
    } else {
        std::lock_guard inner(gStandard->mutex_);
        if (gStandard->path_ != path) {
            gStandard->path_ = path;
            gStandard->loadLocked();
        }
    }
    return *gStandard;
}

SecureStore::SecureStore(std::filesystem::path file) : path_(std::move(file)) {
    std::lock_guard lock(mutex_);
    loadLocked();
}

// Requires mutex_. Clearing first means that every early return leaves an empty store, not the
// items of a previous file.
void SecureStore::loadLocked() {
    items_.clear();
    Value root = loadDictionaryFile(path_, kWho);
    if (root.size() == 0) return;
    const Value& list = root["Items"];
    if (!list.isArray()) {
        std::filesystem::path aside = AtomicFile::setAside(path_);
        logf("%s: %s is damaged (no item list); %s%s; using defaults", kWho, path_.c_str(),
             aside.empty() ? "could not move it aside" : "kept it as ", aside.c_str());
        return;
    }
    size_t skipped = 0;
    for (const Value& entry : list.arrayRef()) {
        const Value &server = entry["Server"], &account = entry["Account"], &kind = entry["Kind"],
                    &data = entry["Data"], &domain = entry["SecurityDomain"];
        // One bad entry costs only itself, not the rest of the list. It is not kept in memory, so
        // the next successful save writes the file without it.
        if (!server.isString() || !account.isString() || !kind.isString() || !data.isData() ||
            !(domain.isNull() || domain.isString())) {
            ++skipped;
            continue;
        }
        Item item{Key{server.asString(), account.asString(), kind.asString(), domain.asString()}, data.dataRef()};
        // Inserting in key order makes the order of entries in the file irrelevant. Of two entries
        // with the same key, the later one wins.
        auto it = std::lower_bound(items_.begin(), items_.end(), item.key,
                                   [](const Item& a, const Key& k) { return a.key < k; });
        if (it != items_.end() && it->key == item.key) *it = std::move(item);
        else items_.insert(it, std::move(item));
    }
    if (skipped) logf("%s: %s: skipped %zu damaged items", kWho, path_.c_str(), skipped);
}

bool SecureStore::saveLocked() {
    Value::Array list;
    list.reserve(items_.size());
    for (const Item& item : items_) {
        Value entry = Value::dict({{"Server", item.key.server},
                                   {"Account", item.key.account},
                                   {"Kind", item.key.kind},
                                   {"Data", item.data}});
        // Left out when empty; loadLocked() accepts an entry without it.
        if (!item.key.securityDomain.empty()) entry.set("SecurityDomain", item.key.securityDomain);
        list.push_back(std::move(entry));
    }
    Value root = Value::dict({{"Version", 1}, {"Items", Value(std::move(list))}});
    std::string error;
    if (!PropertyList::writeFile(path_, root, 0600, &error)) {
        logf("%s: cannot save %s: %s", kWho, path_.c_str(), error.c_str());
        return false;
    }
    // A temporary left by a writer that died may hold items deleted since; none outlives this save.
    AtomicFile::removeLeftovers(path_);
    return true;
}

// Requires mutex_. lower_bound gives the first key not less than the one sought, which may be a
// different key, hence the equality check. With keys A and C, a search for B lands on C and
// answers end().
std::vector<SecureStore::Item>::iterator SecureStore::findLocked(const Key& key) {
    auto it = std::lower_bound(items_.begin(), items_.end(), key, [](const Item& a, const Key& k) { return a.key < k; });
    return it != items_.end() && it->key == key ? it : items_.end();
}

SecureStore::Status SecureStore::add(const Key& key, Value::Bytes data) {
    std::lock_guard lock(mutex_);
    if (findLocked(key) != items_.end()) return Status::DuplicateItem;
    auto it = std::lower_bound(items_.begin(), items_.end(), key, [](const Item& a, const Key& k) { return a.key < k; });
    // insert() may move the whole vector, so its result replaces the old iterator; the erase below
    // depends on that.
    it = items_.insert(it, Item{key, std::move(data)});
    if (!saveLocked()) {
        items_.erase(it);
        return Status::IOError;
    }
    return Status::Success;
}

SecureStore::Status SecureStore::update(const Key& key, Value::Bytes data) {
    std::lock_guard lock(mutex_);
    auto it = findLocked(key);
    if (it == items_.end()) return Status::ItemNotFound;
    // After the swap the parameter holds the old content, ready to be swapped back if the save
    // fails.
    std::swap(it->data, data);
    if (!saveLocked()) {
        std::swap(it->data, data);
        return Status::IOError;
    }
    return Status::Success;
}

std::optional<Value::Bytes> SecureStore::find(const Key& key) const {
    std::lock_guard lock(mutex_);
    // findLocked() is not const because it returns a mutable iterator; nothing is changed through
    // it here. The bytes are copied out while the lock is held.
    auto it = const_cast<SecureStore*>(this)->findLocked(key);
    if (it == items_.end()) return std::nullopt;
    return it->data;
}

// Takes no lock itself: find() does, and std::mutex cannot be locked twice by one thread. The
// bytes are not checked to be UTF-8.
std::optional<std::string> SecureStore::findString(const Key& key) const {
    auto data = find(key);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

SecureStore::Status SecureStore::remove(const Key& key) {
    std::lock_guard lock(mutex_);
    auto it = findLocked(key);
    if (it == items_.end()) return Status::ItemNotFound;
    Item removed = std::move(*it);
    // erase() answers the position of the following item, so inserting there after a failed save
    // restores the key order.
    it = items_.erase(it);
    if (!saveLocked()) {
        items_.insert(it, std::move(removed));
        return Status::IOError;
    }
    return Status::Success;
}

size_t SecureStore::removeAll(std::string_view server) {
    std::lock_guard lock(mutex_);
    std::vector<Item> kept;
    size_t removed = 0;
    for (Item& item : items_) {
        if (server.empty() || item.key.server == server) ++removed;
        else kept.push_back(item);
    }
    if (removed == 0) return 0;
    std::swap(items_, kept);
    if (!saveLocked()) {
        std::swap(items_, kept);
        // Zero therefore means either that nothing matched or that the file could not be written;
        // in both cases the items are unchanged.
        return 0;
    }
    return removed;
}

std::vector<SecureStore::Key> SecureStore::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<Key> out;
    for (const Item& item : items_) out.push_back(item.key);
    return out;
}

// Needed before changing a file that another instance has written, because a save writes this
// instance's whole list over it.
void SecureStore::reload() {
    std::lock_guard lock(mutex_);
    loadLocked();
}

// Returned by value under the lock, because standard() can change path_ while other threads use
// the store.
std::filesystem::path SecureStore::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

}  // namespace gw
