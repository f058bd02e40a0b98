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

// Below this many slots a sort inserts them one by one; from it on it goes by radix.
constexpr size_t kKeyRadixFrom = 48;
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
size_t keysSharedLength(const KeyEntry* entries, const KeySlot* first, const KeySlot* last, size_t offset,
                        size_t samples) noexcept {
    const std::string_view a = entries[first->index].first.view();
    const auto n = static_cast<size_t>(last - first);
    const size_t step = samples && n > samples + 1 ? n / samples : 1;
    size_t shared = a.size();
    for (size_t i = step; i < n && shared > offset; i += step) {
        shared = keysAgreeing(a, entries[first[i].index].first.view(), offset, shared);
    }
    return shared;
}

// Sorts the slots one by one into place, keeping equal ones in their order.
void insertKeySlots(KeySlot* first, KeySlot* last) noexcept {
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
bool takeKeyWords(const KeyEntry* entries, KeySlot* first, KeySlot* last, size_t offset, const std::string_view* check,
               size_t from, uint64_t& varying) noexcept {
    uint64_t anyBits = 0, allBits = ~uint64_t{0};
    for (KeySlot* s = first; s != last; ++s) {
        const ValueDictionary::Key& key = entries[s->index].first;
        const std::string_view text = key.view();
        if (check && keysAgreeing(*check, text, from, offset) != offset) return false;
        s->word = key.wordAt(text, offset);
        s->left = static_cast<uint32_t>(std::min<size_t>(text.size() - offset, kKeyMoreThanWord));
        anyBits |= s->word;
        allBits &= s->word;
    }
    varying = anyBits & ~allBits;
    return true;
}

}  // namespace

ValueKeyOrder::ValueKeyOrder(const KeyEntry* entries, size_t count) : slots_(onStack_) {
    if (count > kOnStack) {
        onHeap_.reset(new Slot[count >= kKeyRadixFrom ? 2 * count : count]);
        slots_ = onHeap_.get();
    }
    for (size_t i = 0; i < count; ++i) slots_[i].index = static_cast<uint32_t>(i);
    if (count < 2) return;

    // Ranges of slots still to sort, each with the bytes its keys are known to share.
    struct Range {
        size_t first, last, offset;
    };
    std::vector<Range> ranges;
    Range range{0, count, 0};
    for (;;) {
        KeySlot* const first = slots_ + range.first;
        KeySlot* const last = slots_ + range.last;
        const auto n = static_cast<size_t>(last - first);
        const bool byRadix = n >= kKeyRadixFrom;
        size_t offset = range.offset;
        uint64_t varying;
        if (!byRadix && offset == 0) {
            // The few keys of most objects: by their first eight bytes, without looking for a shared start.
            takeKeyWords(entries, first, last, 0, nullptr, 0, varying);
        } else {
            // The bytes the keys share are guessed from a few of them, and checked as the words are taken.
            offset = keysSharedLength(entries, first, last, range.offset, kKeySamples);
            const std::string_view firstKey = entries[first->index].first.view();
            if (!takeKeyWords(entries, first, last, offset, &firstKey, range.offset, varying)) {
                offset = keysSharedLength(entries, first, last, range.offset, 0);
                takeKeyWords(entries, first, last, offset, nullptr, 0, varying);
            }
        }
        // A radix sort's room to move the slots to: as many again, after all of them.
        KeySlot* const scratch = byRadix ? slots_ + count + range.first : nullptr;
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
                        {static_cast<size_t>(same - slots_), static_cast<size_t>(end - slots_), offset + 8});
                same = end;
            }
            s = run;
        }
        if (ranges.empty()) break;
        range = ranges.back();
        ranges.pop_back();
    }
}

}  // namespace gw
