#pragma once
// The storage of a dictionary Value: its entries in one array, sorted by key (byte-wise comparison of
// the UTF-8 keys), each key once. A key is held as a string Value is (Key, in Value.h): up to 14 bytes
// inline, so an entry takes 32 bytes and most keys need no block of their own. It offers the part of
// std::map's interface the platform's code uses, with the same meaning: iteration in key order, find,
// operator[] adding a null entry, insert and emplace keeping an existing entry, insert_or_assign
// replacing it.
//
// Unlike a map, adding or removing an entry moves the others: iterators and references into the
// dictionary stay valid only until it is next changed. Looking up costs a binary search; adding one
// entry to a dictionary of n costs up to n moves, so a large dictionary is best built with
// fromEntries.
//
// The dictionary of a Value lives in the Value's block with its entries, which begin in the
// dictionary's own last eight bytes (ValueRoom), so a dictionary read from a document is one block;
// it moves its entries to a block of their own when it outgrows them.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/BlockPool.h"
#include "platform/foundation/ValueRoom.h"

namespace gw {

class ValueDictionary {
public:
    class Key;
    using key_type = Key;
    using mapped_type = Value;
    // The key must not be changed through an iterator: the order depends on it.
    using value_type = std::pair<Key, Value>;
    // Entries in any order, for fromEntries.
    using Entries = std::vector<value_type, BlockPoolAllocator<value_type>>;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    using size_type = size_t;

    ValueDictionary() noexcept = default;
    // Of entries with equal keys the first is kept, as std::map does.
    ValueDictionary(std::initializer_list<std::pair<const std::string, Value>> entries);
    ValueDictionary(const ValueDictionary&) = default;
    // Moving takes the other's entries as they are, unless they live in a Value's block: then they
    // are moved to a block of this dictionary's own.
    ValueDictionary(ValueDictionary&& other) = default;
    ValueDictionary& operator=(const ValueDictionary&) = default;
    ValueDictionary& operator=(ValueDictionary&&) = default;

    // A dictionary of `entries` in any order; of entries with equal keys the last is kept, as when
    // they are assigned one after the other.
    static ValueDictionary fromEntries(Entries entries);

    // Inline in Value.h, where an entry is complete.
    iterator begin() noexcept;
    iterator end() noexcept;
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    size_t size() const noexcept { return room_.size; }
    bool empty() const noexcept { return room_.size == 0; }
    void clear() noexcept { room_.clear(); }
    void reserve(size_t n) { room_.reserve(n); }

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
    std::pair<iterator, bool> emplace(Key key, Value value);
    std::pair<iterator, bool> try_emplace(Key key, Value value);
    std::pair<iterator, bool> insert(value_type entry);
    // Sets the key's value, adding the entry when there is none; answers whether it was added.
    std::pair<iterator, bool> insert_or_assign(Key key, Value value);
    // Removes the key's entry; answers how many were removed (0 or 1).
    size_t erase(std::string_view key);
    iterator erase(const_iterator position);

    friend bool operator==(const ValueDictionary& a, const ValueDictionary& b) noexcept;

private:
    friend class Value;
    template <typename Container>
    friend struct detail::ContainerBlock;

    // Fills this empty dictionary, whose room holds them all, from the entries in [first, last) in any
    // order (the last of equal keys kept). They are moved from (left valid but unspecified).
    void fill(value_type* first, value_type* last);
    iterator insertAt(iterator at, Key&& key, Value&& value);

    ValueRoom<value_type> room_;
};

}  // namespace gw
