#pragma once
// The UTF-8 check of text taken sixteen bytes at a time, for scanners that go through text in blocks
// and check it on the way (TextCodec::isValidUtf8, the JSON reader's and writer's string scanner).
// Well-formed means what TextCodec::isValidUtf8 says: no overlong forms, no surrogates, nothing above
// U+10FFFF, no character cut short.
//
// A block is looked at whole with SSE2 compares, without a step a byte: each lead byte owes the
// continuation bytes after it (one to three), and the bytes that are continuations must be exactly
// those owed; the bytes no character holds (C0, C1, F5 to FF) and the second bytes out of range after
// E0, ED, F0 and F4 are errors of their own. What a block's last characters owe is carried to the next.
// Machines without SSE2 use TextCodec::isValidUtf8 on what their scanners found.

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace gw {

class Utf8Blocks {
public:
    // Takes the first `used` bytes of `block` (0 to 16; the others are not looked at), which follow
    // the bytes taken before. A block of fewer than sixteen ends the text. Inline, so that the state
    // stays in registers through a scan.
    [[gnu::always_inline]] void take(__m128i block, unsigned used = 16) noexcept {
        const __m128i high = _mm_cmplt_epi8(block, _mm_setzero_si128());  // 80-FF
        if (_mm_movemask_epi8(high) == 0 && owed_ == 0) {
            previous_ = block;
            return;
        }
        auto byteOf = [](unsigned value) { return _mm_set1_epi8(static_cast<char>(value)); };
        // The byte before each, the last of the block before first.
        const __m128i before = _mm_or_si128(_mm_slli_si128(block, 1), _mm_srli_si128(previous_, 15));
        const __m128i continuation = _mm_cmplt_epi8(block, byteOf(0xC0));  // 80-BF
        auto above = [&](unsigned value) { return _mm_and_si128(_mm_cmpgt_epi8(block, byteOf(value)), high); };
        auto after = [&](unsigned lead) { return _mm_cmpeq_epi8(before, byteOf(lead)); };
        __m128i bad = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(block, byteOf(0xFE)), byteOf(0xC0)), above(0xF4));
        bad = _mm_or_si128(bad, _mm_and_si128(after(0xE0), _mm_cmplt_epi8(block, byteOf(0xA0))));  // E0 80-9F
        bad = _mm_or_si128(bad, _mm_and_si128(after(0xF0), _mm_cmplt_epi8(block, byteOf(0x90))));  // F0 80-8F
        bad = _mm_or_si128(bad, _mm_and_si128(after(0xED), _mm_andnot_si128(_mm_cmplt_epi8(block, byteOf(0xA0)), continuation)));
        bad = _mm_or_si128(bad, _mm_and_si128(after(0xF4), _mm_andnot_si128(_mm_cmplt_epi8(block, byteOf(0x90)), continuation)));

        const uint32_t usedBytes = used >= 16 ? 0xFFFFu : (1u << used) - 1;
        auto bits = [usedBytes](__m128i v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)) & usedBytes; };
        // A lead of two, three or four bytes owes the next one, two or three.
        const uint32_t owed = owed_ | bits(above(0xC1)) << 1 | bits(above(0xDF)) << 2 | bits(above(0xEF)) << 3;
        errors_ |= bits(bad) | ((owed ^ bits(continuation)) & usedBytes);
        owed_ = owed >> used;
        previous_ = block;
    }

    // Whether the bytes taken are well-formed and no character is left open.
    bool complete() const noexcept { return (errors_ | owed_) == 0; }

    // The bytes from `p` to `end` (fewer than sixteen) of a text that starts at `begin`, as a block
    // padded with zeros: the sixteen that end the text moved down over those before `p` when the text
    // has that many, else a copy (whose load, after the copy's smaller stores, waits for them).
    static __m128i lastBytes(const char* begin, const char* p, const char* end) noexcept {
        const auto rest = static_cast<unsigned>(end - p);
        if (rest == 0) return _mm_setzero_si128();
        if (end - begin >= 16) return shiftDown(_mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16)), 16 - rest);
        char copy[16] = {};
        std::memcpy(copy, p, rest);
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(copy));
    }

private:
    // `v` moved down by `bytes` (1 to 15), zeros coming in at the top: SSE2 shifts a whole register
    // only by a constant, so its halves are shifted as numbers.
    static __m128i shiftDown(__m128i v, unsigned bytes) noexcept {
        if (bytes >= 8) return _mm_srl_epi64(_mm_srli_si128(v, 8), _mm_cvtsi32_si128(static_cast<int>(8 * (bytes - 8))));
        return _mm_or_si128(_mm_srl_epi64(v, _mm_cvtsi32_si128(static_cast<int>(8 * bytes))),
                            _mm_sll_epi64(_mm_srli_si128(v, 8), _mm_cvtsi32_si128(static_cast<int>(64 - 8 * bytes))));
    }

    __m128i previous_ = _mm_setzero_si128();
    uint32_t owed_ = 0;    // continuation bytes the next block owes, bit i for its byte i
    uint32_t errors_ = 0;  // nonzero once a byte was wrong
};

}  // namespace gw

#endif
