#include "sdk/kernel/xml/GWXmlNames.h"

#include <cstdint>
#include <memory>
#include <mutex>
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
        if (it != shared.names.end())
            kept = &*it;
        else if (shared.names.size() < GWXmlNames::kMostNames)
            kept = &*shared.names.emplace(name).first;
    }
    if (kept) cache.add(kept, hash);
    return kept;
}

}  // namespace

const std::string* GWXmlNames::intern(std::string_view name) {
    if (name.size() > kLongestName) return nullptr;
    return internHashed(name, hashName(name));
}

const std::string* GWXmlNames::intern(const char* name) {
    uint64_t h = kHashSeed;
    size_t length = 0;
    for (; name[length]; ++length) {
        if (length == kLongestName) return nullptr;
        h = hashStep(h, static_cast<unsigned char>(name[length]));
    }
    return internHashed(std::string_view(name, length), hashFinish(h));
}

}  // namespace gw
