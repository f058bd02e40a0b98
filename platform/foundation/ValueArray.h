#pragma once
// The storage of an array Value: its elements in one array. It offers the part of std::vector's
// interface the platform's code uses, with the same meaning. An element is a Value of 16 bytes that
// owns its block through its bytes alone, so elements change places by copying their bytes.
//
// The array of a Value made by a reader (Value::arrayFromElements) lives in the Value's block with its
// elements, which begin in the array's own last eight bytes (ValueRoom), so it is one block; it moves
// its elements to a block of their own when it outgrows them. Iterators and references into an array
// stay valid until it is next changed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "platform/foundation/ValueRoom.h"

namespace gw {

class ValueArray {
public:
    using value_type = Value;
    using reference = Value&;
    using const_reference = const Value&;
    using iterator = Value*;
    using const_iterator = const Value*;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;

    ValueArray() noexcept = default;
    ValueArray(std::initializer_list<Value> values);
    // `count` copies of `value`.
    ValueArray(size_t count, const Value& value);
    // The elements of [first, last), copied or, through move iterators, moved (inline in Value.h).
    template <std::input_iterator It>
    ValueArray(It first, It last);
    ValueArray(const ValueArray&) = default;
    // Moving takes the other's elements as they are, unless they live in a Value's block: then they
    // are moved to a block of this array's own.
    ValueArray(ValueArray&& other) = default;
    ValueArray& operator=(const ValueArray&) = default;
    ValueArray& operator=(ValueArray&&) = default;

    // Inline in Value.h, where an element is complete.
    iterator begin() noexcept;
    iterator end() noexcept;
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    Value* data() noexcept { return room_.items(); }
    const Value* data() const noexcept { return room_.items(); }
    Value& operator[](size_t index) noexcept;
    const Value& operator[](size_t index) const noexcept;
    Value& front() noexcept { return (*this)[0]; }
    const Value& front() const noexcept { return (*this)[0]; }
    Value& back() noexcept { return (*this)[room_.size - 1]; }
    const Value& back() const noexcept { return (*this)[room_.size - 1]; }
    size_t size() const noexcept { return room_.size; }
    bool empty() const noexcept { return room_.size == 0; }
    size_t capacity() const noexcept { return room_.capacity(); }

    void reserve(size_t n) { room_.reserve(n); }
    void clear() noexcept { room_.clear(); }
    // Shorter: the elements past `n` let go of; longer: null Values added.
    void resize(size_t n);
    void push_back(const Value& value);
    void push_back(Value&& value);
    // Inline in Value.h. The value is made before the array grows, so it may come from the array.
    template <typename... Args>
    Value& emplace_back(Args&&... args);
    void pop_back() noexcept;
    iterator insert(const_iterator position, Value value);
    iterator erase(const_iterator position) noexcept;
    iterator erase(const_iterator first, const_iterator last) noexcept;

    friend bool operator==(const ValueArray& a, const ValueArray& b) noexcept;
    // Erases the elements `pred` holds for, as std::erase_if does for a vector; answers how many.
    template <typename Pred>
    friend size_t erase_if(ValueArray& array, Pred pred) {
        auto kept = std::remove_if(array.begin(), array.end(), pred);
        const auto erased = static_cast<size_t>(array.end() - kept);
        array.erase(kept, array.end());
        return erased;
    }

private:
    friend class Value;
    template <typename Container>
    friend struct detail::ContainerBlock;

    // Puts `value` after the last element; there is room for it.
    void append(Value&& value) noexcept;
    // Takes the elements of [first, last) into this empty array, whose room holds them all, by their
    // bytes; they are left null.
    void relocateIn(Value* first, Value* last) noexcept;

    ValueRoom<Value> room_;
};

}  // namespace gw
