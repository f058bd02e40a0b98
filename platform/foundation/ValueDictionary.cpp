#include "platform/foundation/ValueDictionary.h"

#include <algorithm>

#include "platform/foundation/Value.h"

namespace gw {
namespace {

bool keyBelow(const ValueDictionary::value_type& entry, std::string_view key) noexcept {
    return std::string_view(entry.first) < key;
}

// Keys mostly differ in their first byte, which settles the order without a call to compare.
bool entryBelow(const ValueDictionary::value_type& a, const ValueDictionary::value_type& b) noexcept {
    const auto x = static_cast<unsigned char>(a.first[0]), y = static_cast<unsigned char>(b.first[0]);
    if (x != y && !a.first.empty() && !b.first.empty()) return x < y;
    return a.first < b.first;
}

// Sorts by key keeping entries with equal keys in their order: by insertion for the few entries of
// most objects, which needs no buffer, and by merging for many.
void sortStable(ValueDictionary::Entries& entries) {
    if (entries.size() > 24) {
        std::stable_sort(entries.begin(), entries.end(), entryBelow);
        return;
    }
    for (auto i = entries.begin() + (entries.empty() ? 0 : 1); i < entries.end(); ++i) {
        if (!entryBelow(*i, *std::prev(i))) continue;
        ValueDictionary::value_type moving = std::move(*i);
        auto j = i;
        do {
            *j = std::move(*std::prev(j));
            --j;
        } while (j != entries.begin() && entryBelow(moving, *std::prev(j)));
        *j = std::move(moving);
    }
}

}  // namespace

ValueDictionary::ValueDictionary() noexcept = default;
ValueDictionary::ValueDictionary(const ValueDictionary&) = default;
ValueDictionary::ValueDictionary(ValueDictionary&&) noexcept = default;
ValueDictionary& ValueDictionary::operator=(const ValueDictionary&) = default;
ValueDictionary& ValueDictionary::operator=(ValueDictionary&&) noexcept = default;
ValueDictionary::~ValueDictionary() = default;

ValueDictionary::ValueDictionary(std::initializer_list<std::pair<const std::string, Value>> entries) {
    entries_.reserve(entries.size());
    for (const auto& [key, value] : entries) emplace(key, value);
}

ValueDictionary ValueDictionary::fromEntries(Entries entries) {
    ValueDictionary d;
    // A stable sort keeps equal keys in their given order, so the last of each run is the one kept.
    sortStable(entries);
    auto out = entries.begin();
    for (auto in = entries.begin(); in != entries.end(); ++in) {
        if (out != entries.begin() && std::prev(out)->first == in->first) {
            std::prev(out)->second = std::move(in->second);
            continue;
        }
        if (out != in) *out = std::move(*in);
        ++out;
    }
    entries.erase(out, entries.end());
    d.entries_ = std::move(entries);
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
