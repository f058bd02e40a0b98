#include "platform/foundation/ValueDictionary.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/foundation/Value.h"

namespace gw {
namespace {

bool keyBelow(const ValueDictionary::value_type& entry, std::string_view key) noexcept {
    return std::string_view(entry.first) < key;
}

// Most neighbouring keys differ in their length or first byte, which settles it without a call to compare.
bool sameKey(const std::string& a, const std::string& b) noexcept {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

// An entry's place in the sort: its key's first eight bytes as a big-endian number (zeros after a
// shorter key), which orders most keys without looking at them again.
struct Position {
    uint64_t prefix;
    uint32_t index;
};

uint64_t prefixOf(const std::string& key) noexcept {
    // Loads that stay inside the key, overlapping where it is shorter than a word: no loop whose
    // length changes from key to key.
    const auto* p = reinterpret_cast<const unsigned char*>(key.data());
    const size_t n = key.size();
    uint64_t word = 0;
    if (n >= 8) {
        std::memcpy(&word, p, 8);
    } else if (n >= 4) {
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        word = low | static_cast<uint64_t>(high) << (8 * (n - 4));
    } else if (n > 0) {
        word = uint64_t(p[0]) | uint64_t(p[n / 2]) << (8 * (n / 2)) | uint64_t(p[n - 1]) << (8 * (n - 1));
    }
    return __builtin_bswap64(word);
}

// Byte-wise key order; equal prefixes (a shared start, or keys that differ only in trailing zero
// bytes) are settled by the keys themselves.
bool positionBelow(const ValueDictionary::value_type* entries, const Position& a, const Position& b) noexcept {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return entries[a.index].first < entries[b.index].first;
}

// Whether every key is above the one before it, the prefixes compared as the positions are.
bool ascendingKeys(const ValueDictionary::value_type* first, const ValueDictionary::value_type* last) noexcept {
    if (first == last) return true;
    uint64_t before = prefixOf(first->first);
    for (const ValueDictionary::value_type* e = first + 1; e != last; ++e) {
        const uint64_t prefix = prefixOf(e->first);
        if (prefix < before || (prefix == before && !(e[-1].first < e->first))) return false;
        before = prefix;
    }
    return true;
}

// Sorts the positions by their keys keeping equal keys in their order: by insertion for the few
// entries of most objects, and by merging for many.
void sortPositions(const ValueDictionary::value_type* entries, Position* first, Position* last) {
    const auto below = [entries](const Position& a, const Position& b) { return positionBelow(entries, a, b); };
    if (last - first > 24) {
        std::stable_sort(first, last, below);
        return;
    }
    for (Position* i = first + 1; i < last; ++i) {
        const Position moving = *i;
        Position* j = i;
        for (; j != first && below(moving, *(j - 1)); --j) *j = *(j - 1);
        *j = moving;
    }
}

}  // namespace

ValueDictionary::ValueDictionary(const ValueDictionary&) = default;
ValueDictionary& ValueDictionary::operator=(const ValueDictionary&) = default;
ValueDictionary& ValueDictionary::operator=(ValueDictionary&&) noexcept = default;
ValueDictionary::~ValueDictionary() = default;

ValueDictionary::ValueDictionary(std::initializer_list<std::pair<const std::string, Value>> entries) {
    entries_.reserve(entries.size());
    for (const auto& [key, value] : entries) emplace(key, value);
}

ValueDictionary ValueDictionary::fromEntries(Entries entries) {
    return fromEntries(entries.data(), entries.data() + entries.size());
}

ValueDictionary ValueDictionary::fromEntries(value_type* first, value_type* last) {
    // Entries often come in order already (written from a dictionary): then they move in as they are,
    // and no positions are needed.
    ValueDictionary d;
    if (ascendingKeys(first, last)) {
        d.entries_.assign(std::make_move_iterator(first), std::make_move_iterator(last));
        return d;
    }
    const auto count = static_cast<size_t>(last - first);
    // The positions are sorted, not the entries, so each entry moves once: into its place.
    Position onStack[32];
    std::vector<Position> onHeap;
    Position* order = onStack;
    if (count > std::size(onStack)) {
        onHeap.resize(count);
        order = onHeap.data();
    }
    for (size_t i = 0; i < count; ++i) order[i] = {prefixOf(first[i].first), static_cast<uint32_t>(i)};
    sortPositions(first, order, order + count);

    d.entries_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        value_type& entry = first[order[i].index];
        // Equal keys stay in their given order, so the last of each run is the one kept.
        if (!d.entries_.empty() && sameKey(d.entries_.back().first, entry.first)) {
            d.entries_.back().second = std::move(entry.second);
        } else {
            d.entries_.push_back(std::move(entry));
        }
    }
    return d;
}

ValueDictionary::iterator ValueDictionary::begin() noexcept { return entries_.begin(); }
ValueDictionary::iterator ValueDictionary::end() noexcept { return entries_.end(); }
ValueDictionary::const_iterator ValueDictionary::begin() const noexcept { return entries_.begin(); }
ValueDictionary::const_iterator ValueDictionary::end() const noexcept { return entries_.end(); }
size_t ValueDictionary::size() const noexcept { return entries_.size(); }
bool ValueDictionary::empty() const noexcept { return entries_.empty(); }
void ValueDictionary::clear() noexcept { entries_.clear(); }
void ValueDictionary::reserve(size_t n) { entries_.reserve(n); }

ValueDictionary::iterator ValueDictionary::lower_bound(std::string_view key) noexcept {
    return std::lower_bound(entries_.begin(), entries_.end(), key, keyBelow);
}

ValueDictionary::const_iterator ValueDictionary::lower_bound(std::string_view key) const noexcept {
    return std::lower_bound(entries_.begin(), entries_.end(), key, keyBelow);
}

ValueDictionary::iterator ValueDictionary::find(std::string_view key) noexcept {
    auto it = lower_bound(key);
    return it != entries_.end() && it->first == key ? it : entries_.end();
}

ValueDictionary::const_iterator ValueDictionary::find(std::string_view key) const noexcept {
    auto it = lower_bound(key);
    return it != entries_.end() && it->first == key ? it : entries_.end();
}

size_t ValueDictionary::count(std::string_view key) const noexcept { return find(key) != end() ? 1 : 0; }
bool ValueDictionary::contains(std::string_view key) const noexcept { return find(key) != end(); }

Value& ValueDictionary::operator[](std::string_view key) {
    auto it = lower_bound(key);
    if (it == entries_.end() || it->first != key) it = entries_.emplace(it, std::string(key), Value());
    return it->second;
}

std::pair<ValueDictionary::iterator, bool> ValueDictionary::emplace(std::string key, Value value) {
    auto it = lower_bound(key);
    if (it != entries_.end() && it->first == key) return {it, false};
    return {entries_.emplace(it, std::move(key), std::move(value)), true};
}

std::pair<ValueDictionary::iterator, bool> ValueDictionary::try_emplace(std::string key, Value value) {
    return emplace(std::move(key), std::move(value));
}

std::pair<ValueDictionary::iterator, bool> ValueDictionary::insert(value_type entry) {
    return emplace(std::move(entry.first), std::move(entry.second));
}

std::pair<ValueDictionary::iterator, bool> ValueDictionary::insert_or_assign(std::string key, Value value) {
    auto it = lower_bound(key);
    if (it != entries_.end() && it->first == key) {
        it->second = std::move(value);
        return {it, false};
    }
    return {entries_.emplace(it, std::move(key), std::move(value)), true};
}

size_t ValueDictionary::erase(std::string_view key) {
    auto it = find(key);
    if (it == entries_.end()) return 0;
    entries_.erase(it);
    return 1;
}

ValueDictionary::iterator ValueDictionary::erase(const_iterator position) { return entries_.erase(position); }

bool operator==(const ValueDictionary& a, const ValueDictionary& b) noexcept { return a.entries_ == b.entries_; }

}  // namespace gw
