#pragma once
// The storage of a dictionary Value: its entries in one vector, sorted by key (byte-wise comparison of
// the UTF-8 keys), each key once. It offers the part of std::map's interface the platform's code uses,
// with the same meaning: iteration in key order, find, operator[] adding a null entry, insert and
// emplace keeping an existing entry, insert_or_assign replacing it.
//
// Unlike a map, adding or removing an entry moves the others: iterators and references into the
// dictionary stay valid only until it is next changed. Looking up costs a binary search; adding one
// entry to a dictionary of n costs up to n moves, so a large dictionary is best built with
// fromEntries.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/BlockPool.h"

namespace gw {

class Value;

class ValueDictionary {
public:
    using key_type = std::string;
    using mapped_type = Value;
    // The key must not be changed through an iterator: the order depends on it.
    using value_type = std::pair<std::string, Value>;
    using Entries = std::vector<value_type, BlockPoolAllocator<value_type>>;
    using iterator = Entries::iterator;
    using const_iterator = Entries::const_iterator;
    using size_type = size_t;

    // Making and moving one are inline (in Value.h, where Value is complete): a document's reader
    // hands every dictionary it makes on twice.
    ValueDictionary() noexcept;
    // Of entries with equal keys the first is kept, as std::map does.
    ValueDictionary(std::initializer_list<std::pair<const std::string, Value>> entries);
    ValueDictionary(const ValueDictionary&);
    ValueDictionary(ValueDictionary&& other) noexcept;
    ValueDictionary& operator=(const ValueDictionary&);
    ValueDictionary& operator=(ValueDictionary&&) noexcept;
    ~ValueDictionary();

    // A dictionary of `entries` in any order; of entries with equal keys the last is kept, as when
    // they are assigned one after the other.
    static ValueDictionary fromEntries(Entries entries);
    // The same from the entries in [first, last), which are moved from (their keys and values are left
    // valid but unspecified).
    static ValueDictionary fromEntries(value_type* first, value_type* last);

    iterator begin() noexcept;
    iterator end() noexcept;
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    size_t size() const noexcept;
    bool empty() const noexcept;
    void clear() noexcept;
    void reserve(size_t n);

    // The entry of `key`; end() when there is none.
    iterator find(std::string_view key) noexcept;
    const_iterator find(std::string_view key) const noexcept;
    // The first entry whose key is not below `key`.
    iterator lower_bound(std::string_view key) noexcept;
    const_iterator lower_bound(std::string_view key) const noexcept;
    size_t count(std::string_view key) const noexcept;
    bool contains(std::string_view key) const noexcept;

    // The value of `key`, a null Value added first when there is none.
    Value& operator[](std::string_view key);
    // Adds the entry unless the key is there; answers the key's entry and whether it was added.
    std::pair<iterator, bool> emplace(std::string key, Value value);
    std::pair<iterator, bool> try_emplace(std::string key, Value value);
    std::pair<iterator, bool> insert(value_type entry);
    // Sets the key's value, adding the entry when there is none; answers whether it was added.
    std::pair<iterator, bool> insert_or_assign(std::string key, Value value);
    // Removes the key's entry; answers how many were removed (0 or 1).
    size_t erase(std::string_view key);
    iterator erase(const_iterator position);

    friend bool operator==(const ValueDictionary& a, const ValueDictionary& b) noexcept;

private:
    Entries entries_;
};

}  // namespace gw
