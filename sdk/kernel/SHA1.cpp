/*
 * Computes SHA-1 digests piece by piece, with a portable compression and, on x86, one using the
 * processor's SHA instructions. A context goes through SHA1Init, then SHA1Update as often as
 * needed, then SHA1Final. SHA1Update counts the bits, collects partial blocks in the context and
 * hands whole ones to transformBlocks, which picks the path by a global flag. Both paths read and
 * write the same five state words between calls, so either can continue the other's work.
 * SHA1Final feeds its padding through SHA1Update as well.
 */
#include "sdk/kernel/SHA1.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define GW_SHA1_X86 1
#endif

namespace gw {
namespace {

// n must lie in 1..31, since shifting a 32-bit value by 32 is undefined; the rounds use 1, 5 and
// 30.
inline uint32_t rol(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Reads the first byte as the highest on every host: 61 62 63 80 gives 0x61626380. Widening before
// the shift keeps the top byte out of a signed int's sign bit.
inline uint32_t loadBE(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Wipes memory in a way the optimiser may not drop.
void secureZero(void* p, size_t n) {
    // Volatile writes count as observable effects, so they stay even when the object dies right
    // afterwards, as the local context in SHA1 does.
    volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
    while (n--) *v++ = 0;
}

}  // namespace

// The buffer needs no clearing: a zero count means none of its bytes is read before being written.
void SHA1Init(SHA1_CTX* context) {
    context->state[0] = 0x67452301;
    context->state[1] = 0xEFCDAB89;
    context->state[2] = 0x98BADCFE;
    context->state[3] = 0x10325476;
    context->state[4] = 0xC3D2E1F0;
    context->count[0] = context->count[1] = 0;
}

// The message schedule is kept as a rolling window of 16 words; every round is written out.
#define GW_W(i) (w[(i) & 15] = rol(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i) & 15], 1))
// A round changes just u and x in place; the roles of the five variables move by renaming the
// arguments, not by copying. The bit function takes y where x has a 1 and z elsewhere.
#define GW_R0(v, x, y, z, u, i) u += ((x & (y ^ z)) ^ z) + w[i] + 0x5A827999 + rol(v, 5); x = rol(x, 30);
// GW_W overwrites the oldest word of the window, so each round must expand it exactly once and in
// order. Round 16 combines w[13], w[8], w[2] and w[0] and stores the result in w[0].
#define GW_R1(v, x, y, z, u, i) u += ((x & (y ^ z)) ^ z) + GW_W(i) + 0x5A827999 + rol(v, 5); x = rol(x, 30);
#define GW_R2(v, x, y, z, u, i) u += (x ^ y ^ z) + GW_W(i) + 0x6ED9EBA1 + rol(v, 5); x = rol(x, 30);
// The majority function: a result bit is 1 where at least two of x, y and z have a 1.
#define GW_R3(v, x, y, z, u, i) u += (((x | y) & z) | (x & y)) + GW_W(i) + 0x8F1BBCDC + rol(v, 5); x = rol(x, 30);
#define GW_R4(v, x, y, z, u, i) u += (x ^ y ^ z) + GW_W(i) + 0xCA62C1D6 + rol(v, 5); x = rol(x, 30);

void SHA1Transform(uint32_t state[5], const uint8_t block[64]) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = loadBE(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];

    // The argument order returns to its start every five rounds. As 80 is a multiple of five, a to
    // e end in their own roles and can be added straight to the state.
    GW_R0(a, b, c, d, e, 0) GW_R0(e, a, b, c, d, 1) GW_R0(d, e, a, b, c, 2) GW_R0(c, d, e, a, b, 3)
    GW_R0(b, c, d, e, a, 4) GW_R0(a, b, c, d, e, 5) GW_R0(e, a, b, c, d, 6) GW_R0(d, e, a, b, c, 7)
    GW_R0(c, d, e, a, b, 8) GW_R0(b, c, d, e, a, 9) GW_R0(a, b, c, d, e, 10) GW_R0(e, a, b, c, d, 11)
    GW_R0(d, e, a, b, c, 12) GW_R0(c, d, e, a, b, 13) GW_R0(b, c, d, e, a, 14) GW_R0(a, b, c, d, e, 15)
    GW_R1(e, a, b, c, d, 16) GW_R1(d, e, a, b, c, 17) GW_R1(c, d, e, a, b, 18) GW_R1(b, c, d, e, a, 19)
    GW_R2(a, b, c, d, e, 20) GW_R2(e, a, b, c, d, 21) GW_R2(d, e, a, b, c, 22) GW_R2(c, d, e, a, b, 23)
    GW_R2(b, c, d, e, a, 24) GW_R2(a, b, c, d, e, 25) GW_R2(e, a, b, c, d, 26) GW_R2(d, e, a, b, c, 27)
    GW_R2(c, d, e, a, b, 28) GW_R2(b, c, d, e, a, 29) GW_R2(a, b, c, d, e, 30) GW_R2(e, a, b, c, d, 31)
    GW_R2(d, e, a, b, c, 32) GW_R2(c, d, e, a, b, 33) GW_R2(b, c, d, e, a, 34) GW_R2(a, b, c, d, e, 35)
    GW_R2(e, a, b, c, d, 36) GW_R2(d, e, a, b, c, 37) GW_R2(c, d, e, a, b, 38) GW_R2(b, c, d, e, a, 39)
    GW_R3(a, b, c, d, e, 40) GW_R3(e, a, b, c, d, 41) GW_R3(d, e, a, b, c, 42) GW_R3(c, d, e, a, b, 43)
    GW_R3(b, c, d, e, a, 44) GW_R3(a, b, c, d, e, 45) GW_R3(e, a, b, c, d, 46) GW_R3(d, e, a, b, c, 47)
    GW_R3(c, d, e, a, b, 48) GW_R3(b, c, d, e, a, 49) GW_R3(a, b, c, d, e, 50) GW_R3(e, a, b, c, d, 51)
    GW_R3(d, e, a, b, c, 52) GW_R3(c, d, e, a, b, 53) GW_R3(b, c, d, e, a, 54) GW_R3(a, b, c, d, e, 55)
    GW_R3(e, a, b, c, d, 56) GW_R3(d, e, a, b, c, 57) GW_R3(c, d, e, a, b, 58) GW_R3(b, c, d, e, a, 59)
    GW_R4(a, b, c, d, e, 60) GW_R4(e, a, b, c, d, 61) GW_R4(d, e, a, b, c, 62) GW_R4(c, d, e, a, b, 63)
    GW_R4(b, c, d, e, a, 64) GW_R4(a, b, c, d, e, 65) GW_R4(e, a, b, c, d, 66) GW_R4(d, e, a, b, c, 67)
    GW_R4(c, d, e, a, b, 68) GW_R4(b, c, d, e, a, 69) GW_R4(a, b, c, d, e, 70) GW_R4(e, a, b, c, d, 71)
    GW_R4(d, e, a, b, c, 72) GW_R4(c, d, e, a, b, 73) GW_R4(b, c, d, e, a, 74) GW_R4(a, b, c, d, e, 75)
    GW_R4(e, a, b, c, d, 76) GW_R4(d, e, a, b, c, 77) GW_R4(c, d, e, a, b, 78) GW_R4(b, c, d, e, a, 79)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

#undef GW_W
#undef GW_R0
#undef GW_R1
#undef GW_R2
#undef GW_R3
#undef GW_R4

namespace {

void transformPortable(uint32_t state[5], const uint8_t* blocks, size_t count) {
    for (; count; --count, blocks += 64) SHA1Transform(state, blocks);
}

#if GW_SHA1_X86
// One group of four rounds with the SHA extensions; G (0..19) is known at compile time, so the group's
// round function is an immediate and the twenty groups of a block are laid out straight.
// w[G & 3] holds message words 4G..4G+3: loaded for the first four groups, then scheduled from the four
// before it; `previous` is the ABCD from which this group's E is derived.
template <int G>
__attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline void shaGroup(__m128i& abcd, __m128i& previous,
                                                                                __m128i (&w)[4], __m128i e0,
                                                                                const uint8_t* block) {
    // Reversing all 16 bytes makes each word big-endian and also puts the earliest word in the
    // highest lane, where the SHA instructions expect it.
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    if constexpr (G < 4) {
        w[G] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * G)), byteSwap);
    } else {
        // Before the assignment w[G & 3] still holds the group four back. For G = 4, words 0..15
        // in w[0]..w[3] yield words 16..19, which replace words 0..3.
        w[G & 3] = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(w[G & 3], w[(G + 1) & 3]), w[(G + 2) & 3]),
                                      w[(G + 3) & 3]);
    }
    // Group 0 gets E ready made. Later, E is the A of four rounds earlier rotated by 30, which
    // sha1nexte derives from `previous`; hence `previous` is saved before abcd changes.
    const __m128i e = G == 0 ? _mm_add_epi32(e0, w[0]) : _mm_sha1nexte_epu32(previous, w[G & 3]);
    previous = abcd;
    // G / 5 selects the round function and constant: groups 0..4 (rounds 0..19) give 0, groups
    // 15..19 give 3.
    abcd = _mm_sha1rnds4_epu32(abcd, e, G / 5);
}

template <int... G>
__attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline void shaBlock(__m128i& abcd, __m128i& previous,
                                                                                __m128i e0, const uint8_t* block,
                                                                                std::integer_sequence<int, G...>) {
    // Starts unset; groups 0..3 fill it. The comma fold below runs the groups left to right, which
    // the schedule depends on.
    __m128i w[4];
    (shaGroup<G>(abcd, previous, w, e0, block), ...);
}

// Four rounds at a time with the SHA extensions; the state stays in registers across blocks.
__attribute__((target("sha,sse4.1,ssse3"))) void transformHardware(uint32_t state[5], const uint8_t* blocks,
                                                                    size_t count) {
    // 0x1B reverses the four words, placing state[0] in the highest lane; the same shuffle
    // restores the order when storing.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    for (; count; --count, blocks += 64) {
        const __m128i abcdSave = abcd, eSave = e0;
        __m128i previous = abcd;
        shaBlock(abcd, previous, e0, blocks, std::make_integer_sequence<int, 20>{});
        // Derives the final E from the last saved ABCD and adds the block's starting E in one
        // step.
        e0 = _mm_sha1nexte_epu32(previous, eSave);
        abcd = _mm_add_epi32(abcd, abcdSave);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

// All three features are required because transformHardware is compiled for them; running it
// without one could stop the process on an illegal instruction.
bool cpuHasShaExtensions() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & (1u << 29));
}

const bool kHardwareAvailable = cpuHasShaExtensions();
// Must follow kHardwareAvailable, which initialises it. Until then it reads false, so hashing
// during another file's static initialisation takes the portable path.
bool gUseHardware = kHardwareAvailable;
#else
constexpr bool kHardwareAvailable = false;
bool gUseHardware = false;
#endif

void transformBlocks(uint32_t state[5], const uint8_t* blocks, size_t count) {
#if GW_SHA1_X86
    if (gUseHardware) {
        transformHardware(state, blocks, count);
        return;
    }
#endif
    transformPortable(state, blocks, count);
}

}  // namespace

bool SHA1SetHardwareAcceleration(bool enabled) {
    // Enabling cannot switch on instructions the processor lacks.
    gUseHardware = enabled && kHardwareAvailable;
    return gUseHardware;
}

void SHA1Update(SHA1_CTX* context, const void* data, size_t length) {
    if (length == 0) return;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    // The low count word is enough: a block is 512 bits, which divides 2^32.
    size_t used = (context->count[0] >> 3) & 63;
    // Adding in 64 bits carries into the high word; the total wraps modulo 2^64.
    uint64_t bits = (uint64_t(context->count[1]) << 32 | context->count[0]) + (uint64_t(length) << 3);
    context->count[0] = static_cast<uint32_t>(bits);
    context->count[1] = static_cast<uint32_t>(bits >> 32);

    size_t i = 0;
    // With 60 bytes held and 200 arriving, 4 complete the buffer, 192 go through as three blocks
    // and 4 are left to store.
    if (used + length >= 64) {
        i = 64 - used;
        std::memcpy(context->buffer + used, in, i);
        transformBlocks(context->state, context->buffer, 1);
        // Whole blocks straight from the input.
        const size_t blocks = (length - i) / 64;
        if (blocks) transformBlocks(context->state, in + i, blocks);
        i += blocks * 64;
        used = 0;
    }
    std::memcpy(context->buffer + used, in + i, length - i);
}

void SHA1Final(uint8_t digest[20], SHA1_CTX* context) {
    // The length must be captured before padding, because the SHA1Update calls below advance the
    // count.
    uint8_t lengthBytes[8];
    for (int i = 0; i < 4; ++i) {
        lengthBytes[i] = static_cast<uint8_t>(context->count[1] >> (24 - 8 * i));
        lengthBytes[i + 4] = static_cast<uint8_t>(context->count[0] >> (24 - 8 * i));
    }
    static const uint8_t kPad[64] = {0x80};
    size_t used = (context->count[0] >> 3) & 63;
    // Pads to 56 bytes modulo 64, leaving room for the length. After "abc" that is 53 bytes; with
    // 60 held it is also 60, spilling into a second block. The maximum is 64, at 56 held, just
    // what kPad provides.
    SHA1Update(context, kPad, used < 56 ? 56 - used : 120 - used);
    SHA1Update(context, lengthBytes, 8);
    for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(context->state[i >> 2] >> (24 - 8 * (i & 3)));
    // Comes last, as the digest is read from the state being wiped.
    secureZero(context, sizeof *context);
}

void SHA1(const void* data, size_t length, uint8_t digest[20]) {
    SHA1_CTX context;
    SHA1Init(&context);
    SHA1Update(&context, data, length);
    SHA1Final(digest, &context);
}

}  // namespace gw
