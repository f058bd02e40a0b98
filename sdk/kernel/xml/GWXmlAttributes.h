#pragma once
// The attributes of one parsed element: qualified name to value, sorted by name, each name once. They
// live in one block from the block pool: the count, then for each entry where its name and value lie
// in the block and their lengths (four 32-bit numbers), then the texts, so an attribute costs sixteen
// bytes beside its text. It offers the part of std::map's interface the readers use (find, iteration in
// name order, size); an entry reads as a pair of views (`first` the name, `second` the value), valid
// while the attributes stand unchanged.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

#include "sdk/kernel/xml/GWXmlElementPool.h"

namespace gw {

class GWXmlAttributes {
public:
    using value_type = std::pair<std::string_view, std::string_view>;

    class const_iterator {
    public:
        using value_type = GWXmlAttributes::value_type;
        using reference = value_type;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::random_access_iterator_tag;
        // What `->` reaches: the entry, held by the iterator's answer.
        struct Arrow {
            value_type entry;
            const value_type* operator->() const noexcept { return &entry; }
        };

        const_iterator() noexcept = default;
        value_type operator*() const noexcept;
        Arrow operator->() const noexcept { return {**this}; }
        value_type operator[](difference_type n) const noexcept { return *(*this + n); }
        const_iterator& operator++() noexcept { ++mAt; return *this; }
        const_iterator operator++(int) noexcept { const_iterator before = *this; ++mAt; return before; }
        const_iterator& operator--() noexcept { --mAt; return *this; }
        const_iterator operator--(int) noexcept { const_iterator before = *this; --mAt; return before; }
        const_iterator& operator+=(difference_type n) noexcept { mAt += n; return *this; }
        const_iterator& operator-=(difference_type n) noexcept { mAt -= n; return *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) noexcept { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) noexcept { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) noexcept { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) noexcept { return a.mAt - b.mAt; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept { return a.mAt == b.mAt; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) noexcept { return a.mAt <=> b.mAt; }

    private:
        friend class GWXmlAttributes;
        const_iterator(const uint8_t* block, std::ptrdiff_t at) noexcept : mBlock(block), mAt(at) {}
        const uint8_t* mBlock = nullptr;
        std::ptrdiff_t mAt = 0;
    };
    using iterator = const_iterator;

    GWXmlAttributes() noexcept = default;
    // Each entry set in turn: of equal names the last is kept.
    GWXmlAttributes(std::initializer_list<value_type> entries);
    GWXmlAttributes(GWXmlAttributes&& other) noexcept : mBlock(std::exchange(other.mBlock, nullptr)) {}
    GWXmlAttributes& operator=(GWXmlAttributes&& other) noexcept;
    GWXmlAttributes(const GWXmlAttributes&) = delete;
    GWXmlAttributes& operator=(const GWXmlAttributes&) = delete;
    ~GWXmlAttributes();

    // The entries of `count` names and their values in any order, in place of those there were: as
    // if each were set in turn (of equal names the last is kept), in time near linear in the count.
    // The texts are copied (they may lie in the attributes' own block). Throws std::bad_alloc when
    // memory runs out, std::length_error past four gigabytes of text, leaving the attributes as they were.
    void assign(const std::string_view* names, const std::string_view* values, size_t count);
    // Sets `name` to `value`, adding the entry when there is none (the block is made anew).
    void set(std::string_view name, std::string_view value);

    // The entry of `name`; end() when there is none.
    const_iterator find(std::string_view name) const noexcept;
    const_iterator begin() const noexcept { return {mBlock, 0}; }
    const_iterator end() const noexcept { return {mBlock, static_cast<std::ptrdiff_t>(size())}; }
    size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    // The bytes of memory the attributes hold.
    size_t heldBytes() const noexcept {
        // The block's size in bytes follows its count.
        return mBlock ? GWXmlElementPool::blockBytes(reinterpret_cast<const uint32_t*>(mBlock)[1]) : 0;
    }

    friend bool operator==(const GWXmlAttributes& a, const GWXmlAttributes& b) noexcept;

private:
    uint8_t* mBlock = nullptr;  // null while there are none
};

}  // namespace gw
