#pragma once
// UTF-8 checks, encoding and string scanning shared by the JSON reader and writer.

#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gw {

// True when `text` is well-formed UTF-8: no overlong forms, no encoded surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool mqIsValidUtf8(std::string_view text) noexcept;

// Writes the UTF-8 encoding of `cp` (at most U+10FFFF, not a surrogate) at `p`, which has room for
// four bytes; answers the end. Inline, for the reader takes an escaped character this way.
inline char* mqPutUtf8(char* p, uint32_t cp) {
    if (cp < 0x80) {
        *p = static_cast<char>(cp);
        return p + 1;
    }
    if (cp < 0x800) {
        p[0] = static_cast<char>(0xC0 | (cp >> 6));
        p[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return p + 2;
    }
    if (cp < 0x10000) {
        p[0] = static_cast<char>(0xE0 | (cp >> 12));
        p[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        p[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return p + 3;
    }
    p[0] = static_cast<char>(0xF0 | (cp >> 18));
    p[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    p[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    p[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return p + 4;
}

// The end of the run of bytes from `p` that a JSON string holds as they are: up to the first quote,
// backslash or control byte (below 0x20), or `end`. `utf8` tells whether the run is well-formed
// UTF-8, checked in the same pass (a character cut short by the run's end is not).
const char* mqScanPlainRun(const char* p, const char* end, bool& utf8) noexcept;

#if defined(__SSE2__)
// Sixteen bytes (from `p`, all of them readable) as two masks, bit i for byte i: the bytes that end
// a plain run (quote, backslash, control byte) and those of 0x80 and above. Inline, so that the reader
// takes a short string or key in one step.
struct MQBlockMasks {
    unsigned stops;
    unsigned highs;
};
inline MQBlockMasks mqBlockMasks(__m128i v) noexcept {
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))), control);
    return {static_cast<unsigned>(_mm_movemask_epi8(stops)), static_cast<unsigned>(_mm_movemask_epi8(v))};
}
inline MQBlockMasks mqBlockMasks(const char* p) noexcept {
    return mqBlockMasks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
#endif

}  // namespace gw
