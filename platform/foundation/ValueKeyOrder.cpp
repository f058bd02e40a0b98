#include "platform/foundation/ValueKeyOrder.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace gw {
namespace {

using KeySlot = ValueKeyOrder::Slot;
using KeyEntry = ValueDictionary::value_type;

// The keys of a dictionary's entries.
struct EntryKeys {
    const KeyEntry* entries;
    std::string_view view(uint32_t i) const noexcept { return entries[i].first.view(); }
    uint64_t wordAt(uint32_t i, std::string_view text, size_t offset) const noexcept {
        return entries[i].first.wordAt(text, offset);
    }
};

// Keys given as text, read only within their bytes.
struct TextKeys {
    const std::string_view* texts;
    std::string_view view(uint32_t i) const noexcept { return texts[i]; }
    // As ValueDictionary::Key::wordAt: the eight bytes from `offset` as a big-endian number, zeros
    // after the text's end.
    static uint64_t wordAt(uint32_t, std::string_view text, size_t offset) noexcept {
        const size_t size = text.size(), left = size - offset;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        uint64_t word;
        if (left >= 8) {
            std::memcpy(&word, bytes + offset, sizeof word);
        } else if (left == 0) {
            return 0;
        } else if (size >= 8) {
            std::memcpy(&word, bytes + size - 8, sizeof word);
            word >>= 8 * (8 - left);
        } else if (size >= 4) {
            // Two loads of four that overlap, joined, then shifted down past the bytes before `offset`.
            uint32_t low, high;
            std::memcpy(&low, bytes, 4);
            std::memcpy(&high, bytes + size - 4, 4);
            word = (uint64_t{low} | uint64_t{high} << (8 * (size - 4))) >> (8 * offset);
        } else {
            word = 0;
            for (size_t i = offset; i < size; ++i) word |= uint64_t{bytes[i]} << (8 * (i - offset));
        }
        return __builtin_bswap64(word);
    }
};

// Below this many slots a sort inserts them one by one; from it on it goes by radix. A radix pass
// costs its table of counts as well as the slots, and words of key text differ in most of their
// bits (eight passes): insertion is the quicker up to about two hundred slots.
constexpr size_t kKeyRadixFrom = ValueKeyOrder::kRadixFrom;
// How many keys the bytes all share is guessed from.
constexpr size_t kKeySamples = 8;
// A key's bytes counted up to this from a sort's offset: more than its word holds.
constexpr uint32_t kKeyMoreThanWord = 9;

bool keySlotBelow(const KeySlot& a, const KeySlot& b) noexcept {
    return a.word < b.word || (a.word == b.word && a.left < b.left);
}

// How many bytes from `from` on (up to `limit`, within both) `a` and `b` share.
size_t keysAgreeing(std::string_view a, std::string_view b, size_t from, size_t limit) noexcept {
    limit = std::min({limit, a.size(), b.size()});
    size_t at = from;
    for (; at + 8 <= limit; at += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + at, 8);
        std::memcpy(&y, b.data() + at, 8);
        if (x != y) break;
    }
    while (at < limit && a[at] == b[at]) ++at;
    return at;
}

// How many bytes from `offset` on the first key of [first, last) shares with the others (all of them,
// or with `samples` of them spread over the range, which gives a length no shorter than the true one).
template <typename Keys>
size_t keysSharedLength(const Keys& keys, const KeySlot* first, const KeySlot* last, size_t offset,
                        size_t samples) noexcept {
    const std::string_view a = keys.view(first->index);
    const auto n = static_cast<size_t>(last - first);
    const size_t step = samples && n > samples + 1 ? n / samples : 1;
    size_t shared = a.size();
    for (size_t i = step; i < n && shared > offset; i += step) {
        shared = keysAgreeing(a, keys.view(first[i].index), offset, shared);
    }
    return shared;
}

// Sorts the slots one by one into place, keeping equal ones in their order.
[[gnu::hot]] void insertKeySlots(KeySlot* first, KeySlot* last) noexcept {
    for (KeySlot* i = first + 1; i < last; ++i) {
        const KeySlot moving = *i;
        KeySlot* j = i;
        for (; j != first && keySlotBelow(moving, *(j - 1)); --j) *j = *(j - 1);
        *j = moving;
    }
}

// Sorts the `n` slots by radix, keeping equal ones in their order; `scratch` holds as many. By the
// count of bytes left (`ByLeft`, the words being equal) or by the words, of which only the bits set
// in `varying` differ: a pass a window of those bits, least significant first, 8 bits wide for few
// slots and 11 for many (fewer passes against a larger table of counts). Each pass counts the digits
// of the next as it moves the slots.
template <bool ByLeft>
void radixSortKeySlots(KeySlot* slots, KeySlot* scratch, size_t n, uint64_t varying) noexcept {
    constexpr size_t kKeyWideFrom = 2048;
    const unsigned width = n >= kKeyWideFrom ? 11 : 8;
    const uint64_t mask = (uint64_t{1} << width) - 1;
    unsigned shifts[64];
    unsigned passes = 0;
    while (varying) {
        const auto shift = static_cast<unsigned>(__builtin_ctzll(varying));
        shifts[passes++] = shift;
        varying &= shift + width >= 64 ? 0 : ~uint64_t{0} << (shift + width);
    }
    if (passes == 0) return;
    auto digit = [mask](const KeySlot& s, unsigned shift) {
        return static_cast<unsigned>(((ByLeft ? s.left : s.word) >> shift) & mask);
    };
    uint32_t counts[2][1u << 11];
    const size_t digits = size_t{1} << width;
    std::memset(counts[0], 0, digits * sizeof counts[0][0]);
    for (size_t i = 0; i < n; ++i) ++counts[0][digit(slots[i], shifts[0])];
    KeySlot* from = slots;
    KeySlot* to = scratch;
    for (unsigned pass = 0; pass < passes; ++pass) {
        uint32_t* const count = counts[pass & 1];
        uint32_t* const next = counts[~pass & 1];
        uint32_t at = 0;
        for (size_t v = 0; v < digits; ++v) at += std::exchange(count[v], at);
        const unsigned shift = shifts[pass];
        if (pass + 1 < passes) {
            const unsigned nextShift = shifts[pass + 1];
            std::memset(next, 0, digits * sizeof next[0]);
            for (size_t i = 0; i < n; ++i) {
                const KeySlot& s = from[i];
                ++next[digit(s, nextShift)];
                to[count[digit(s, shift)]++] = s;
            }
        } else {
            for (size_t i = 0; i < n; ++i) to[count[digit(from[i], shift)]++] = from[i];
        }
        std::swap(from, to);
    }
    if (from != slots) std::memcpy(static_cast<void*>(slots), from, n * sizeof(KeySlot));
}

// Gives each slot of [first, last) its word and count of bytes left from `offset`, and answers the
// bits in which the words differ. With `check`, answers false instead (leaving the slots half done)
// as soon as a key does not share the bytes from `from` to `offset` with `check`.
template <typename Keys>
[[gnu::hot]] bool takeKeyWords(const Keys& keys, KeySlot* first, KeySlot* last, size_t offset, const std::string_view* check,
                  size_t from, uint64_t& varying) noexcept {
    uint64_t anyBits = 0, allBits = ~uint64_t{0};
    for (KeySlot* s = first; s != last; ++s) {
        const std::string_view text = keys.view(s->index);
        if (check && keysAgreeing(*check, text, from, offset) != offset) return false;
        s->word = keys.wordAt(s->index, text, offset);
        s->left = static_cast<uint32_t>(std::min<size_t>(text.size() - offset, kKeyMoreThanWord));
        anyBits |= s->word;
        allBits &= s->word;
    }
    varying = anyBits & ~allBits;
    return true;
}

// Sorts the `count` slots (with room for as many again after them from kKeyRadixFrom on), their
// indexes set, by the keys they point to.
template <typename Keys>
[[gnu::hot]] void sortKeySlots(const Keys& keys, KeySlot* const slots, size_t count) {
    // Ranges of slots still to sort, each with the bytes its keys are known to share.
    struct Range {
        size_t first, last, offset;
    };
    std::vector<Range> ranges;
    Range range{0, count, 0};
    for (;;) {
        KeySlot* const first = slots + range.first;
        KeySlot* const last = slots + range.last;
        const auto n = static_cast<size_t>(last - first);
        const bool byRadix = n >= kKeyRadixFrom;
        size_t offset = range.offset;
        uint64_t varying;
        if (!byRadix && offset == 0) {
            // The few keys of most objects: by their first eight bytes, without looking for a shared start.
            takeKeyWords(keys, first, last, 0, nullptr, 0, varying);
        } else {
            // The bytes the keys share are guessed from a few of them, and checked as the words are taken.
            offset = keysSharedLength(keys, first, last, range.offset, kKeySamples);
            const std::string_view firstKey = keys.view(first->index);
            if (!takeKeyWords(keys, first, last, offset, &firstKey, range.offset, varying)) {
                offset = keysSharedLength(keys, first, last, range.offset, 0);
                takeKeyWords(keys, first, last, offset, nullptr, 0, varying);
            }
        }
        // A radix sort's room to move the slots to: as many again, after all of them.
        KeySlot* const scratch = byRadix ? slots + count + range.first : nullptr;
        if (byRadix)
            radixSortKeySlots<false>(first, scratch, n, varying);
        else
            insertKeySlots(first, last);

        // Keys that agree in their word and go on past it are sorted again by what follows; keys that
        // agree and end within it are equal. The radix sort left keys of equal words in their order
        // whatever their lengths: they are sorted by those first.
        for (KeySlot* s = first; s != last;) {
            KeySlot* run = s + 1;
            while (run != last && run->word == s->word) ++run;
            if (byRadix && run - s > 1) {
                if (run - s < static_cast<std::ptrdiff_t>(kKeyRadixFrom))
                    insertKeySlots(s, run);
                else
                    radixSortKeySlots<true>(s, scratch + (s - first), static_cast<size_t>(run - s), 0xF);
            }
            for (KeySlot* same = s; same != run;) {
                KeySlot* end = same + 1;
                while (end != run && end->left == same->left) ++end;
                if (end - same > 1 && same->left == kKeyMoreThanWord)
                    ranges.push_back(
                        {static_cast<size_t>(same - slots), static_cast<size_t>(end - slots), offset + 8});
                same = end;
            }
            s = run;
        }
        if (ranges.empty()) break;
        range = ranges.back();
        ranges.pop_back();
    }
}

}  // namespace

[[gnu::hot]] ValueKeyOrder::ValueKeyOrder(size_t count) : slots_(onStack_) {
    if (count > kOnStack) {
        onHeap_.reset(new Slot[count >= kKeyRadixFrom ? 2 * count : count]);
        slots_ = onHeap_.get();
    }
    for (size_t i = 0; i < count; ++i) slots_[i].index = static_cast<uint32_t>(i);
}

[[gnu::hot]] ValueKeyOrder::ValueKeyOrder(const KeyEntry* entries, size_t count) : ValueKeyOrder(count) {
    if (count > 1) sortKeySlots(EntryKeys{entries}, slots_, count);
}

ValueKeyOrder::ValueKeyOrder(const std::string_view* keys, size_t count) : ValueKeyOrder(count) {
    if (count > 1) sortKeySlots(TextKeys{keys}, slots_, count);
}

}  // namespace gw
