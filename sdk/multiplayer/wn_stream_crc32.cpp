#include "sdk/multiplayer/wn_stream_crc32.h"

#include <cstring>
#include <memory>

#include "sdk/multiplayer/wn_stream_crc32_fold.h"

namespace gw {
namespace {

// Eight tables for the slicing-by-8 update: table 0 is the byte-wise table; table k advances a byte
// that still has k further bytes to pass through, so eight bytes fold in with one lookup each.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables buildTables(uint32_t constant) {
    Tables t{};
    // The byte-wise table by the incremental construction: T[a + j] = T[j] ^ v for the single-bit
    // entries a = 128, 64, ..., 1, each v one shift of the previous.
    uint32_t v = 1;
    for (unsigned a = 128; a != 0; a >>= 1) {
        v = (v >> 1) ^ ((v & 1u) ? constant : 0u);
        for (unsigned j = 0; j <= 255; j += 2 * a) t[0][a + j] = t[0][j] ^ v;
    }
    for (unsigned k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i) t[k][i] = t[0][t[k - 1][i] & 0xFFu] ^ (t[k - 1][i] >> 8);
    return t;
}

constexpr Tables kTables = buildTables(0x04C11DB7u);
static_assert(kTables[0][0] == 0);
static_assert(kTables[0][1] == 0x06233697u);
static_assert(kTables[0][128] == 0x04C11DB7u);

inline uint32_t load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Below four blocks the folding has nothing to fold in parallel; the tables take those.
constexpr size_t kFoldFrom = 64;

// Eight bytes at a time with one lookup a byte, all eight independent; then the last seven or fewer
// as four and up to three at once the same way (k bytes go through tables k-1 to 0, and the bytes of
// the running value they do not reach shift down past them), so that no byte waits for the one
// before it.
[[gnu::always_inline]] inline uint32_t update(const Tables& t, uint32_t crc, const uint8_t* p, size_t n) {
    while (n >= 8) {
        const uint32_t lo = load32(p) ^ crc;
        const uint32_t hi = load32(p + 4);
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    if (n >= 4) {
        const uint32_t x = load32(p) ^ crc;
        crc = t[3][x & 0xFF] ^ t[2][(x >> 8) & 0xFF] ^ t[1][(x >> 16) & 0xFF] ^ t[0][x >> 24];
        p += 4;
        n -= 4;
    }
    switch (n) {
        case 3: {
            const uint32_t x = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
            return (crc >> 24) ^ t[2][x & 0xFF] ^ t[1][(x >> 8) & 0xFF] ^ t[0][(x >> 16) & 0xFF];
        }
        case 2: {
            const uint32_t x = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8);
            return (crc >> 16) ^ t[1][x & 0xFF] ^ t[0][(x >> 8) & 0xFF];
        }
        case 1: return (crc >> 8) ^ t[0][(crc ^ p[0]) & 0xFF];
        default: return crc;
    }
}

// Input long enough to fold: its 16-byte blocks by carry-less multiplication where the processor has
// it, the rest by the tables. A function of its own, so that short input's way needs no stack frame.
[[gnu::noinline]] uint32_t updateFolding(uint32_t crc, const uint8_t* data, size_t size) {
    static const bool canFold = crc32_fold::available();
    if (canFold) {
        const size_t blocks = size & ~size_t(15);
        crc = crc32_fold::foldBlocks(crc, data, blocks);
        data += blocks;
        size -= blocks;
    }
    return update(kTables, crc, data, size);
}

}  // namespace

const std::array<uint32_t, 256>& wn_stream_crc32_table() { return kTables[0]; }

void wn_stream_crc32_init() {}

bool wn_stream_crc32_check() {
    static const uint8_t abc[] = {'a', 'b', 'c'};
    return kTables[0][1] == 0x06233697u && kTables[0][128] == 0x04C11DB7u &&
           wn_stream_crc32(abc, sizeof abc) == 0xFCE58C51u && wn_stream_crc32(nullptr, 0) == 0xFFFFFFFFu;
}

uint32_t wn_stream_crc32_update_portable(uint32_t crc, const uint8_t* data, size_t size) {
    return update(kTables, crc, data, size);
}

uint32_t wn_stream_crc32_update(uint32_t crc, const uint8_t* data, size_t size) {
    if (size >= kFoldFrom) return updateFolding(crc, data, size);
    return update(kTables, crc, data, size);
}

uint32_t wn_stream_crc32_update_with_constant(uint32_t constant, uint32_t crc, const uint8_t* data, size_t size) {
    if (size == 0) return crc;
    const auto tables = std::make_unique<Tables>(buildTables(constant));
    return update(*tables, crc, data, size);
}

}  // namespace gw
