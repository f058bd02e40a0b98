#include "sdk/kernel/xml/GWXmlNames.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace gw {
namespace {

constexpr uint64_t kHashSeed = 0xcbf29ce484222325ull;
constexpr uint64_t hashStep(uint64_t h, unsigned char c) noexcept { return (h ^ c) * 0x100000001b3ull; }
constexpr uint64_t hashFinish(uint64_t h) noexcept { return h ^ (h >> 29); }

uint64_t hashName(std::string_view name) noexcept {
    uint64_t h = kHashSeed;
    for (unsigned char c : name) h = hashStep(h, c);
    return hashFinish(h);
}

// Names are a few bytes long: a plain loop answers before a call to memcmp would.
bool sameBytes(const char* a, const char* b, size_t n) noexcept {
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept { return static_cast<size_t>(hashName(name)); }
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

// The shared table: its strings never move (the set's nodes stay put) and are never freed.
struct SharedNames {
    std::mutex lock;
    std::unordered_set<std::string, NameHash, NameEqual> names;
};

SharedNames& sharedNames() {
    static auto* shared = new SharedNames();  // never destroyed: elements may outlive static destruction
    return *shared;
}

// One thread's cache of shared copies: open addressing over a power-of-two table, at most three
// quarters full (a name it has no room for is looked up in the shared table each time).
class ThreadNames {
public:
    static constexpr size_t kSlots = 2 * GWXmlNames::kMostNames;

    const std::string* find(std::string_view name, uint64_t hash) const noexcept {
        for (size_t i = hash & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            const std::string* at = mSlots[i];
            if (!at) return nullptr;
            if (at->size() == name.size() && sameBytes(at->data(), name.data(), name.size())) return at;
        }
    }
    void add(const std::string* name, uint64_t hash) noexcept {
        if (mCount >= kSlots / 4 * 3) return;
        size_t i = hash & (kSlots - 1);
        while (mSlots[i]) i = (i + 1) & (kSlots - 1);
        mSlots[i] = name;
        ++mCount;
    }

private:
    const std::string* mSlots[kSlots] = {};
    size_t mCount = 0;
};

ThreadNames& threadNames() {
    thread_local std::unique_ptr<ThreadNames> names = std::make_unique<ThreadNames>();
    return *names;
}

// Names held by count: each copy with the number of its holders. The copies stay put (the map's nodes
// never move), so a holder keeps a pointer to the key.
struct CountedNames {
    std::mutex lock;
    std::unordered_map<std::string, size_t, NameHash, NameEqual> names;
};

CountedNames& countedNames() {
    static auto* counted = new CountedNames();  // never destroyed: elements may outlive static destruction
    return *counted;
}

thread_local size_t tNameBytesMade = 0;

// What a kept copy of `name` takes: the table's node (key, count or nothing, its hash, the link), the
// text past what a string holds within itself, and a bucket.
size_t copyBytes(std::string_view name) noexcept {
    constexpr size_t kNode = 64, kBucket = 8;
    return kNode + kBucket + (name.size() >= sizeof(std::string) / 2 ? (name.size() + 1 + 8 + 15) / 16 * 16 : 0);
}

GWXmlNames::Held holdCounted(std::string_view name) {
    CountedNames& counted = countedNames();
    std::lock_guard<std::mutex> hold(counted.lock);
    auto it = counted.names.find(name);
    if (it == counted.names.end()) {
        it = counted.names.emplace(std::string(name), 0).first;
        tNameBytesMade += copyBytes(name);
    }
    ++it->second;
    return {&it->first, true};
}

}  // namespace

namespace {

const std::string* internHashed(std::string_view name, uint64_t hash) {
    ThreadNames& cache = threadNames();
    if (const std::string* known = cache.find(name, hash)) return known;

    SharedNames& shared = sharedNames();
    const std::string* kept = nullptr;
    {
        std::lock_guard<std::mutex> hold(shared.lock);
        auto it = shared.names.find(name);
        if (it != shared.names.end()) {
            kept = &*it;
        } else if (shared.names.size() < GWXmlNames::kMostNames) {
            kept = &*shared.names.emplace(name).first;
            tNameBytesMade += copyBytes(name);
        }
    }
    if (kept) cache.add(kept, hash);
    return kept;
}

}  // namespace

GWXmlNames::Held GWXmlNames::hold(std::string_view name) {
    if (name.size() <= kLongestName)
        if (const std::string* kept = internHashed(name, hashName(name))) return {kept, false};
    return holdCounted(name);
}

GWXmlNames::Held GWXmlNames::hold(const char* name) {
    uint64_t h = kHashSeed;
    size_t length = 0;
    for (; name[length]; ++length) {
        if (length == kLongestName) return holdCounted(std::string_view(name));
        h = hashStep(h, static_cast<unsigned char>(name[length]));
    }
    const std::string_view view(name, length);
    if (const std::string* kept = internHashed(view, hashFinish(h))) return {kept, false};
    return holdCounted(view);
}

void GWXmlNames::release(const std::string* held) noexcept {
    CountedNames& counted = countedNames();
    std::lock_guard<std::mutex> hold(counted.lock);
    auto it = counted.names.find(std::string_view(*held));
    if (it == counted.names.end() || --it->second != 0) return;
    counted.names.erase(it);
    // The buckets a reply of many names grew go with the last of them.
    if (counted.names.empty()) counted.names = {};
}

size_t GWXmlNames::bytesMadeOnThisThread() noexcept { return tNameBytesMade; }

}  // namespace gw
