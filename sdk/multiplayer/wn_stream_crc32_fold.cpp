#include "sdk/multiplayer/wn_stream_crc32_fold.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GW_CRC_FOLD_X86 1
#endif

#include "sdk/multiplayer/wn_stream_crc32.h"

// How the folding works. The table engine is a reflected CRC: the first byte of the message holds the
// highest powers of x, and within a byte bit 0 is the highest. Read little-endian, a 64-bit word w then
// stands for the polynomial  w(x) = sum of w_i x^(63-i),  and a 128-bit block (low word first in memory)
// for  lo(x) x^64 + hi(x).  The carry-less product of two such words r = clmul(a, b), read as a 128-bit
// block, is  x a(x) b(x):  one factor x more than the plain product, because the bit numbering runs the
// other way.
//
// A block B that stands d bits before the end of the message contributes B(x) x^d. Moving it forward by
// n bits onto a later block keeps the message's value modulo P:
//   B(x) x^n = lo(x) x^(64+n) + hi(x) x^n  ==  x [lo(x) K(64+n-1) + hi(x) K(n-1)]   (mod P)
// with K(e) = x^e mod P, of degree below 32. So one fold is two carry-less products by the constants
// K(64+n-1) and K(n-1), written as words; the result has degree below 96 and fits the block.
//
// After the last fold one block Y is left that is congruent to all the bytes folded so far, so the
// running CRC of those bytes is the table engine's CRC of Y's sixteen bytes, started at 0. The running
// value the caller brings in is folded in by the usual rule: it is XORed into the first four bytes.

namespace gw::crc32_fold {
namespace {

// The CRC's polynomial in the ordinary bit order, x^32 left implicit: the table's constant holds the
// coefficient of x^(31-i) in its bit i.
constexpr uint32_t reverseBits(uint32_t v) {
    uint32_t r = 0;
    for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1u) << (31 - i);
    return r;
}
constexpr uint32_t kPoly = reverseBits(0x04C11DB7u);

// x^e mod P, in the ordinary bit order (bit j holds the coefficient of x^j).
constexpr uint32_t xPowMod(unsigned e) {
    uint32_t r = 1;  // x^0
    for (unsigned i = 0; i < e; ++i) r = (r << 1) ^ ((r & 0x80000000u) ? kPoly : 0u);
    return r;
}

// A polynomial of degree below 64 as a word in the reflected order above (coefficient of x^d at bit 63-d).
constexpr uint64_t asWord(uint32_t poly) {
    uint64_t w = 0;
    for (int d = 0; d < 32; ++d)
        if ((poly >> d) & 1u) w |= uint64_t(1) << (63 - d);
    return w;
}

// The pair of constants that moves a block forward by n bits: {low-word constant, high-word constant}.
struct FoldConstants {
    uint64_t lo, hi;
};
constexpr FoldConstants foldBy(unsigned bits) { return {asWord(xPowMod(64 + bits - 1)), asWord(xPowMod(bits - 1))}; }

constexpr FoldConstants kFold512 = foldBy(512);  // four blocks ahead: the main loop's four lanes
constexpr FoldConstants kFold128 = foldBy(128);  // one block ahead

}  // namespace

#ifdef GW_CRC_FOLD_X86

bool available() { return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1"); }

namespace {

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i block, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(block, k, 0x00), _mm_clmulepi64_si128(block, k, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

}  // namespace

__attribute__((target("pclmul,sse4.1"))) uint32_t foldBlocks(uint32_t crc, const uint8_t* p, size_t n) {
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(kFold512.hi), static_cast<long long>(kFold512.lo));
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128.hi), static_cast<long long>(kFold128.lo));

    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64) {
        x0 = _mm_xor_si128(fold(x0, k512), load(p));
        x1 = _mm_xor_si128(fold(x1, k512), load(p + 16));
        x2 = _mm_xor_si128(fold(x2, k512), load(p + 32));
        x3 = _mm_xor_si128(fold(x3, k512), load(p + 48));
        p += 64;
        n -= 64;
    }
    __m128i x = _mm_xor_si128(fold(x0, k128), x1);
    x = _mm_xor_si128(fold(x, k128), x2);
    x = _mm_xor_si128(fold(x, k128), x3);
    for (; n >= 16; n -= 16, p += 16) x = _mm_xor_si128(fold(x, k128), load(p));

    alignas(16) uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    return wn_stream_crc32_update_portable(0, last, sizeof last);
}

#else

bool available() { return false; }
uint32_t foldBlocks(uint32_t crc, const uint8_t*, size_t) { return crc; }

#endif

}  // namespace gw::crc32_fold
