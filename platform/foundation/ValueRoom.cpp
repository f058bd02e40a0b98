/*
 * Manages items as raw bytes in one of two places: a block taken from BlockPool, or slots inside
 * the owning Value's block. Growing and moving copy item bytes without running constructors, so a
 * source's size must drop to zero or its items would be destroyed twice. Only a room of its own
 * can change hands by pointer; a room inside a Value's block gives up its items alone.
 */
#include "platform/foundation/ValueRoom.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/foundation/BlockPool.h"
#include "platform/foundation/Value.h"

namespace gw {

template <typename Item>
ValueRoom<Item>::ValueRoom(ValueRoom&& other) {
    if (other.inBlock()) {
        reserve(other.size);
        relocate(items(), other.items(), other.size);
        size = other.size;
        other.size = 0;
        return;
    }
    useOwn(other.items(), other.capacity());
    size = other.size;
    other.useOwn(nullptr, 0);
    other.size = 0;
}

template <typename Item>
ValueRoom<Item>& ValueRoom<Item>::operator=(ValueRoom&& other) {
    if (this == &other) return *this;
    clear();
    if (other.inBlock() || inBlock()) {
        // The items were cleared first, so growing here moves nothing. If it throws, this room is
        // left empty and the other keeps its items.
        if (capacity() < other.size) grow(other.size);
        relocate(items(), other.items(), other.size);
        size = other.size;
        other.size = 0;
        return *this;
    }
    letGo();
    std::swap(place_, other.place_);
    std::swap(room_, other.room_);
    std::swap(size, other.size);
    return *this;
}

template <typename Item>
void ValueRoom<Item>::grow(size_t n) {
    if (n > kLargest) throw std::length_error("container too large");
    // Room goes 0 to 4, then 4 to 8 when a fifth item comes; asking for 20 with room for 8 gives
    // exactly 20.
    const size_t grown = std::min<size_t>(std::max<size_t>({n, size_t{capacity()} * 2, 4}), kLargest);
    auto* room = static_cast<Item*>(BlockPool::allocate(grown * sizeof(Item)));
    // The items must leave before useOwn writes the new address: in a Value's block those eight
    // bytes are the start of the first item.
    relocate(room, items(), size);
    handBackOwnRoom();
    useOwn(room, static_cast<uint32_t>(grown));
}

template <typename Item>
void ValueRoom<Item>::clear() noexcept {
    Item* const all = items();
    for (uint32_t i = 0; i < size; ++i) all[i].~Item();
    size = 0;
}

template <typename Item>
void ValueRoom<Item>::letGo() noexcept {
    clear();
    handBackOwnRoom();
    useOwn(nullptr, 0);
}

template <typename Item>
void ValueRoom<Item>::handBackOwnRoom() noexcept {
    if (!inBlock()) BlockPool::deallocate(items(), capacity() * sizeof(Item));
}

template <typename Item>
void ValueRoom<Item>::copyIn(const ValueRoom& from) noexcept {
    Item* const all = items();
    for (const Item& item : from) ::new (static_cast<void*>(all + size++)) Item(item);
}

template <typename Item>
void ValueRoom<Item>::relocate(Item* to, const Item* from, size_t n) noexcept {
    if (n) std::memmove(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(Item));
}

template <typename Item>
Item* ValueRoom<Item>::openGap(size_t index, size_t n) noexcept {
    Item* const at = items() + index;
    // With 5 items, index 2 and n 3, items 2 to 4 move to 5 to 7. The gap then holds stale bytes,
    // so the caller must construct items there, not assign to them.
    relocate(at + n, at, size - index);
    size += static_cast<uint32_t>(n);
    return at;
}

template <typename Item>
Item* ValueRoom<Item>::closeGap(Item* first, Item* last) noexcept {
    for (Item* item = first; item != last; ++item) item->~Item();
    // end() depends on size, so the tail moves before size is lowered.
    relocate(first, last, static_cast<size_t>(end() - last));
    size -= static_cast<uint32_t>(last - first);
    return first;
}

template struct ValueRoom<Value>;
template struct ValueRoom<ValueDictionary::value_type>;

}  // namespace gw
