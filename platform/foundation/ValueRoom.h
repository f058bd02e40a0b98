#pragma once
// The storage a dictionary or an array Value keeps its items in (a dictionary's entries, an array's
// elements): `size` items in room for `capacity()`. The room is a block of its own, or, when
// `inBlock()`, the slots of its Value's block, which go with that block. Those slots begin at the
// room's last eight bytes, where a room of its own keeps its block's address: a container read from a
// document spends no word on finding its items. So a room in a block is never copied as bytes; moving
// it moves its items to a block of its own.
//
// An item owns its blocks through its bytes alone, so items change places by copying their bytes,
// the old bytes left behind without being destroyed.
//
// Defined for the two kinds of item in ValueRoom.cpp, where they are complete.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gw {

class Value;
namespace detail {
// The block of a container Value: its count, its room, the container and the slots (in Value.cpp).
template <typename Container>
struct ContainerBlock;
}  // namespace detail

template <typename Item>
struct ValueRoom {
    ValueRoom() noexcept = default;
    // Takes the other's items as they are, unless they live in a Value's block: then they are moved
    // to a block of this room's own.
    ValueRoom(ValueRoom&& other);
    // Lets go of this room's items and takes the other's: into the room it has when either lives in a
    // Value's block (which stays where it is), else by taking the other's block.
    ValueRoom& operator=(ValueRoom&& other);
    // A room of its own holding copies of the other's items (a copy only shares their blocks).
    ValueRoom(const ValueRoom& other) {
        reserve(other.size);
        copyIn(other);
    }
    // Lets go of this room's items and holds copies of the other's, as the move assignment places them.
    ValueRoom& operator=(const ValueRoom& other) {
        if (this != &other) *this = ValueRoom(other);
        return *this;
    }
    ~ValueRoom() { letGo(); }

    static constexpr uint32_t kLargest = 0x7fffffff;  // the most items a room holds

    Item* items() const noexcept {
        if (inBlock()) return reinterpret_cast<Item*>(const_cast<unsigned char*>(place_));
        Item* own;
        std::memcpy(&own, place_, sizeof own);
        return own;
    }
    Item* begin() const noexcept { return items(); }
    Item* end() const noexcept { return items() + size; }
    uint32_t capacity() const noexcept { return room_ & kLargest; }
    bool inBlock() const noexcept { return room_ > kLargest; }

    void reserve(size_t n) {
        if (n > capacity()) grow(n);
    }
    // Room for at least `n` items (and at least twice as many as before), in a block of its own.
    void grow(size_t n);
    // Destroys the items.
    void clear() noexcept;
    // Destroys the items and returns a block of its own: leaves no room.
    void letGo() noexcept;
    // Takes `slots` of room in its Value's block, the slots starting at this room's last eight bytes.
    void useRoom(uint32_t slots) noexcept { room_ = slots | (kLargest + 1u); }
    // Takes `own`, a block of the pool of room for `capacity` items whose first `count` are set, as the
    // room of this room, which has none.
    void adoptOwn(Item* own, uint32_t capacity, uint32_t count) noexcept {
        useOwn(own, capacity);
        size = count;
    }
    // Returns the block of its own, if it has one, without destroying the items.
    void handBackOwnRoom() noexcept;
    // Copies the items of `from` in after the ones here, the room holding them all. A copy only shares
    // the items' blocks, so it cannot fail.
    void copyIn(const ValueRoom& from) noexcept;
    // Moves `n` items from `from` to `to` (the ranges may overlap) by their bytes.
    static void relocate(Item* to, const Item* from, size_t n) noexcept;
    // Opens a gap of `n` items at `index` (the room holding them), or closes one after destroying
    // what was in it; answers the gap's first item.
    Item* openGap(size_t index, size_t n) noexcept;
    Item* closeGap(Item* first, Item* last) noexcept;

    uint32_t size = 0;

private:
    // Takes `own`, a block of room for `capacity` items, as its room.
    void useOwn(Item* own, uint32_t capacity) noexcept {
        std::memcpy(place_, &own, sizeof own);
        room_ = capacity;
    }

    uint32_t room_ = 0;  // the capacity, with the top bit set while the room is in its Value's block
    // A room of its own: its block's address; a room in a block: the first slot's first bytes.
    alignas(8) unsigned char place_[8] = {};
};

}  // namespace gw
