/*
 * Builds and edits a run of Values whose count, capacity and growth are kept by room_. The
 * constructors and resize reserve first and then call append, which constructs past the last
 * element without checking for room. Insertion and removal go through the room's openGap and
 * closeGap.
 */
#include "platform/foundation/ValueArray.h"

#include <algorithm>
#include <cstring>

#include "platform/foundation/Value.h"

namespace gw {

ValueArray::ValueArray(std::initializer_list<Value> values) {
    reserve(values.size());
    for (const Value& value : values) append(Value(value));
}

ValueArray::ValueArray(size_t count, const Value& value) {
    reserve(count);
    while (size() < count) append(Value(value));
}

void ValueArray::append(Value&& value) noexcept {
    ::new (static_cast<void*>(room_.items() + room_.size++)) Value(std::move(value));
}

void ValueArray::relocateIn(Value* first, Value* last) noexcept {
    // Most arrays read are short: a Value at a time, in two 16-byte moves, rather than calls.
    Value* to = room_.items();
    for (Value* from = first; from != last; ++from, ++to) {
        std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof(Value));
        // Clearing the source hands over ownership; otherwise both copies would own the same
        // block.
        std::memset(static_cast<void*>(from), 0, sizeof(Value));  // all zeros is the null Value
    }
    room_.size = static_cast<uint32_t>(last - first);
}

void ValueArray::resize(size_t n) {
    if (n <= size()) {
        // Going from 5 elements to 3 erases [begin() + 3, end()); an equal size erases an empty
        // range.
        erase(begin() + n, end());
        return;
    }
    reserve(n);
    while (size() < n) append(Value());
}

void ValueArray::push_back(const Value& value) { emplace_back(value); }

void ValueArray::push_back(Value&& value) { emplace_back(std::move(value)); }

// The array must not be empty, as end() - 1 has to be an element.
void ValueArray::pop_back() noexcept { room_.closeGap(end() - 1, end()); }

ValueArray::iterator ValueArray::insert(const_iterator position, Value value) {
    // Kept as an index because growing may move the elements and leave `position` dangling.
    const auto index = static_cast<size_t>(position - begin());
    if (room_.size == room_.capacity()) room_.grow(size_t{room_.size} + 1);
    Value* slot = room_.openGap(index, 1);
    ::new (static_cast<void*>(slot)) Value(std::move(value));
    return slot;
}

ValueArray::iterator ValueArray::erase(const_iterator position) noexcept { return erase(position, position + 1); }

ValueArray::iterator ValueArray::erase(const_iterator first, const_iterator last) noexcept {
    return room_.closeGap(const_cast<Value*>(first), const_cast<Value*>(last));
}

bool operator==(const ValueArray& a, const ValueArray& b) noexcept {
    // Given both ends, std::equal answers false for different lengths without reading past the
    // shorter array.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace gw
