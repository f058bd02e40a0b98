#pragma once
// The attributes of one parsed element: qualified name to value, kept sorted by name in one flat
// vector whose storage comes from the block pool. It offers the part of std::map's interface the
// readers use (find, iteration in name order, size); setting a name that is there replaces its value.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/BlockPool.h"

namespace gw {

class GWXmlAttributes {
public:
    using value_type = std::pair<std::string, std::string>;
    using Entries = std::vector<value_type, BlockPoolAllocator<value_type>>;
    using const_iterator = Entries::const_iterator;
    using iterator = const_iterator;

    GWXmlAttributes() = default;
    // Each entry set in turn: of equal names the last is kept.
    GWXmlAttributes(std::initializer_list<value_type> entries);

    static void* operator new(size_t size) { return BlockPool::allocate(size); }
    static void operator delete(void* block, size_t size) noexcept { BlockPool::deallocate(block, size); }

    // Sets `name` to `value`, adding the entry when there is none.
    void set(std::string_view name, std::string_view value);
    // The entries of `count` names and their values in any order, in place of those there were: as
    // if each were set in turn (of equal names the last is kept), in time near linear in the count.
    void assign(const std::string_view* names, const std::string_view* values, size_t count);
    void reserve(size_t n) { mEntries.reserve(n); }

    // The entry of `name`; end() when there is none.
    const_iterator find(std::string_view name) const noexcept;
    const_iterator begin() const noexcept { return mEntries.begin(); }
    const_iterator end() const noexcept { return mEntries.end(); }
    size_t size() const noexcept { return mEntries.size(); }
    bool empty() const noexcept { return mEntries.empty(); }

    friend bool operator==(const GWXmlAttributes& a, const GWXmlAttributes& b) noexcept {
        return a.mEntries == b.mEntries;
    }

private:
    Entries mEntries;  // sorted by name, each name once
};

}  // namespace gw
