#pragma once
// The order of a dictionary's entries by key (byte-wise, as the dictionary keeps them), for making a
// dictionary from entries in any order; or of any keys given as text (an XML element's attribute
// names). Equal keys keep their given order.
//
// Its cost stays close to reading the keys once, whatever their order and however alike they are:
// the keys are sorted by eight of their bytes at a time taken as one number (by radix, in a few passes
// over the entries, when there are many), starting after the bytes they all share; only keys that
// agree in those eight bytes are sorted again, by the next eight after what they in turn share. No
// two keys are compared whole, so keys with a long common start ("user-name-1", "user-name-2", ...)
// cost no more than short ones.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/foundation/ValueDictionary.h"

namespace gw {

class ValueKeyOrder {
public:
    // Sorts the positions of `count` entries (at most ValueRoom's largest) by their keys.
    ValueKeyOrder(const ValueDictionary::value_type* entries, size_t count);
    // The same of `count` keys given as text.
    ValueKeyOrder(const std::string_view* keys, size_t count);
    ValueKeyOrder(const ValueKeyOrder&) = delete;
    ValueKeyOrder& operator=(const ValueKeyOrder&) = delete;

    static constexpr size_t kRadixFrom = 192;  // keys sorted by radix from this many on

    // The memory a sort of `count` keys takes besides the keys, at most: the slots past the few kept
    // in the order itself, twice as many for a sort by radix, and the ranges left to sort (one for
    // two slots at most, each smaller than a slot).
    static constexpr size_t scratchBytes(size_t count) noexcept {
        if (count <= kOnStack) return 0;
        return (count >= kRadixFrom ? 3 : 2) * count * sizeof(Slot);
    }

    // The position among the entries of the one that comes `i`-th in key order.
    uint32_t operator[](size_t i) const noexcept { return slots_[i].index; }

    // A key's place in a sort at some offset into the keys: its eight bytes from there, and how many
    // bytes it has from there, counted up to 9 (9: more than the word holds).
    struct Slot {
        uint64_t word;
        uint32_t index;
        uint32_t left;
    };

private:
    explicit ValueKeyOrder(size_t count);  // the slots, in their given order

    static constexpr size_t kOnStack = 32;
    Slot onStack_[kOnStack];
    std::unique_ptr<Slot[]> onHeap_;  // past kOnStack: the slots, then as many for the radix passes
    Slot* slots_;
};

}  // namespace gw
