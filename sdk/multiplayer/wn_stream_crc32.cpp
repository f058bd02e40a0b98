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

constexpr size_t kFoldFrom = 64;

uint32_t update(const Tables& t, uint32_t crc, const uint8_t* p, size_t n) {
    while (n >= 8) {
        const uint32_t lo = load32(p) ^ crc;
        const uint32_t hi = load32(p + 4);
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--) crc = t[0][(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
    return crc;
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
    if (size == 0) return crc;
    return update(kTables, crc, data, size);
}

uint32_t wn_stream_crc32_update(uint32_t crc, const uint8_t* data, size_t size) {
    // Below four blocks the folding has nothing to fold in parallel; the tables take those.
    static const bool canFold = crc32_fold::available();
    if (canFold && size >= kFoldFrom) {
        const size_t blocks = size & ~size_t(15);
        crc = crc32_fold::foldBlocks(crc, data, blocks);
        data += blocks;
        size -= blocks;
    }
    return wn_stream_crc32_update_portable(crc, data, size);
}

uint32_t wn_stream_crc32_update_with_constant(uint32_t constant, uint32_t crc, const uint8_t* data, size_t size) {
    if (size == 0) return crc;
    const auto tables = std::make_unique<Tables>(buildTables(constant));
    return update(*tables, crc, data, size);
}

}  // namespace gw
