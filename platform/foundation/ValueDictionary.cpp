#include "platform/foundation/ValueDictionary.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "platform/foundation/Value.h"
#include "platform/foundation/ValueKeyOrder.h"

namespace gw {
namespace {

bool keyBelow(const ValueDictionary::value_type& entry, std::string_view key) noexcept {
    return entry.first.view() < key;
}

// Most neighbouring keys differ in their length or first byte, which settles it without a call to compare.
bool sameKey(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

// Whether every key is above the one before it: their first eight bytes settle most pairs.
bool ascendingKeys(const ValueDictionary::value_type* first, const ValueDictionary::value_type* last) noexcept {
    if (first == last) return true;
    uint64_t before = first->first.prefix();
    for (const ValueDictionary::value_type* e = first + 1; e != last; ++e) {
        const uint64_t prefix = e->first.prefix();
        if (prefix < before || (prefix == before && !(e[-1].first.view() < e->first.view()))) return false;
        before = prefix;
    }
    return true;
}

static_assert(sizeof(ValueDictionary::value_type) == 32, "an entry is a key and a value of 16 bytes each");

// The order of the last entries sorted on this thread, of kRememberedFrom to kRememberedMost of them,
// one for each count modulo kRememberedOrders (a record and an object inside it both stay). The
// records of an array mostly come with the same keys in the same order: the next one's entries are
// checked against it, and taken in it when their keys ascend in it (which no other order can give),
// without being sorted again.
constexpr size_t kRememberedFrom = 12, kRememberedMost = 256, kRememberedOrders = 4;
struct RememberedKeyOrder {
    size_t count;
    uint32_t index[kRememberedMost];
};
constinit thread_local RememberedKeyOrder tRememberedKeyOrders[kRememberedOrders]{};

// Whether every key is above the one before it when the entries are taken in `order`.
bool ascendingKeysIn(const ValueDictionary::value_type* entries, const uint32_t* order, size_t count) noexcept {
    uint64_t before = entries[order[0]].first.prefix();
    for (size_t i = 1; i < count; ++i) {
        const ValueDictionary::Key& key = entries[order[i]].first;
        const uint64_t prefix = key.prefix();
        if (prefix < before || (prefix == before && !(entries[order[i - 1]].first.view() < key.view()))) return false;
        before = prefix;
    }
    return true;
}

}  // namespace

ValueDictionary::ValueDictionary(std::initializer_list<std::pair<const std::string, Value>> entries) {
    reserve(entries.size());
    for (const auto& [key, value] : entries) emplace(key, value);
}

ValueDictionary::iterator ValueDictionary::insertAt(iterator at, Key&& key, Value&& value) {
    const auto index = static_cast<size_t>(at - room_.items());
    if (room_.size == room_.capacity()) room_.grow(size_t{room_.size} + 1);
    value_type* slot = room_.openGap(index, 1);
    ::new (static_cast<void*>(slot)) value_type(std::move(key), std::move(value));
    return slot;
}

ValueDictionary ValueDictionary::fromEntries(Entries entries) {
    ValueDictionary d;
    d.reserve(entries.size());
    d.fill(entries.data(), entries.data() + entries.size());
    return d;
}

[[gnu::hot]] void ValueDictionary::fill(value_type* first, value_type* last) {
    // Entries often come in order already (written from a dictionary): then they move in as they are,
    // and no positions are needed.
    if (ascendingKeys(first, last)) {
        value_type* const entries = room_.items();
        for (value_type* e = first; e != last; ++e) ::new (static_cast<void*>(entries + room_.size++)) value_type(std::move(*e));
        return;
    }
    const auto count = static_cast<size_t>(last - first);
    // The entries are taken in a shuffled order: each is asked for a few turns ahead.
    constexpr size_t kAhead = 8;
    const bool remember = count >= kRememberedFrom && count <= kRememberedMost;
    RememberedKeyOrder& remembered = tRememberedKeyOrders[count % kRememberedOrders];
    if (remember && remembered.count == count && ascendingKeysIn(first, remembered.index, count)) {
        value_type* const entries = room_.items();
        for (size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) __builtin_prefetch(first + remembered.index[i + kAhead]);
            ::new (static_cast<void*>(entries + room_.size++)) value_type(std::move(first[remembered.index[i]]));
        }
        return;
    }
    // The positions are sorted, not the entries, so each entry moves once: into its place.
    const ValueKeyOrder order(first, count);
    if (remember) {
        remembered.count = count;
        for (size_t i = 0; i < count; ++i) remembered.index[i] = order[i];
    }
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(first + order[i + kAhead]);
        value_type& entry = first[order[i]];
        // Equal keys stay in their given order, so the last of each run is the one kept.
        value_type* const entries = room_.items();
        if (room_.size && sameKey(entries[room_.size - 1].first, entry.first)) {
            entries[room_.size - 1].second = std::move(entry.second);
        } else {
            ::new (static_cast<void*>(entries + room_.size++)) value_type(std::move(entry));
        }
    }
}

ValueDictionary::iterator ValueDictionary::lower_bound(std::string_view key) noexcept {
    return std::lower_bound(begin(), end(), key, keyBelow);
}

ValueDictionary::const_iterator ValueDictionary::lower_bound(std::string_view key) const noexcept {
    return std::lower_bound(begin(), end(), key, keyBelow);
}

ValueDictionary::iterator ValueDictionary::find(std::string_view key) noexcept {
    auto it = lower_bound(key);
    return it != end() && it->first == key ? it : end();
}

ValueDictionary::const_iterator ValueDictionary::find(std::string_view key) const noexcept {
    auto it = lower_bound(key);
    return it != end() && it->first == key ? it : end();
}

size_t ValueDictionary::count(std::string_view key) const noexcept { return find(key) != end() ? 1 : 0; }
bool ValueDictionary::contains(std::string_view key) const noexcept { return find(key) != end(); }

Value& ValueDictionary::operator[](std::string_view key) {
    auto it = lower_bound(key);
    if (it == end() || it->first != key) it = insertAt(it, Key(key), Value());
    return it->second;
}

std::pair<ValueDictionary::iterator, bool> ValueDictionary::emplace(Key key, Value value) {
    auto it = lower_bound(key);
    if (it != end() && it->first == key.view()) return {it, false};
    return {insertAt(it, std::move(key), std::move(value)), true};
}

std::pair<ValueDictionary::iterator, bool> ValueDictionary::try_emplace(Key key, Value value) {
    return emplace(std::move(key), std::move(value));
}

std::pair<ValueDictionary::iterator, bool> ValueDictionary::insert(value_type entry) {
    return emplace(std::move(entry.first), std::move(entry.second));
}

std::pair<ValueDictionary::iterator, bool> ValueDictionary::insert_or_assign(Key key, Value value) {
    auto it = lower_bound(key);
    if (it != end() && it->first == key.view()) {
        it->second = std::move(value);
        return {it, false};
    }
    return {insertAt(it, std::move(key), std::move(value)), true};
}

size_t ValueDictionary::erase(std::string_view key) {
    auto it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
}

ValueDictionary::iterator ValueDictionary::erase(const_iterator position) {
    auto* at = const_cast<value_type*>(position);
    return room_.closeGap(at, at + 1);
}

bool operator==(const ValueDictionary& a, const ValueDictionary& b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first.view() == y.first.view() && x.second == y.second;
    });
}

}  // namespace gw
