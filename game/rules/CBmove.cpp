/*
 * Converts a move record to its wire bytes and back, field by field. Both directions take each
 * position from offsetof, so they agree with each other and with the layout asserted in the
 * header. Coordinates go through putInt32 and getInt32, which fix the byte order by shifting and
 * so do not depend on the host's.
 */
#include "game/rules/CBmove.h"

#include <algorithm>

namespace gw {
namespace {

void putInt32(uint8_t* p, int32_t value) {
    // Shifting the unsigned value keeps negative coordinates exact: -1 becomes four bytes of 255
    // and getInt32 turns them back into -1.
    const auto v = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

int32_t getInt32(const uint8_t* p) {
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

void putPoint(uint8_t* p, Point2D point) {
    putInt32(p, point.x);
    putInt32(p + 4, point.y);
}

Point2D getPoint(const uint8_t* p) { return Point2D(getInt32(p), getInt32(p + 4)); }

}  // namespace

std::array<uint8_t, CBmove::WIRE_SIZE> CBmove::toBytes() const {
    // The zero fill matters for the padding byte at offset 55, which nothing below writes.
    std::array<uint8_t, WIRE_SIZE> out{};
    for (int i = 0; i < MAX_KILLS; ++i) putPoint(&out[offsetof(CBmove, kills) + 8 * i], kills[i]);
    std::copy(std::begin(killSerials), std::end(killSerials), &out[offsetof(CBmove, killSerials)]);
    putPoint(&out[offsetof(CBmove, from)], from);
    putPoint(&out[offsetof(CBmove, to)], to);
    out[offsetof(CBmove, killCount)] = killCount;
    out[offsetof(CBmove, facing)] = facing;
    out[offsetof(CBmove, movedSerial)] = movedSerial;
    return out;
}

bool CBmove::fromBytes(std::span<const uint8_t> bytes, CBmove& out) {
    if (bytes.size() != WIRE_SIZE) return false;
    // Filled separately and copied to `out` at the end, with its padding at zero.
    CBmove m;
    for (int i = 0; i < MAX_KILLS; ++i) m.kills[i] = getPoint(&bytes[offsetof(CBmove, kills) + 8 * i]);
    std::copy_n(&bytes[offsetof(CBmove, killSerials)], MAX_KILLS, m.killSerials);
    m.from = getPoint(&bytes[offsetof(CBmove, from)]);
    m.to = getPoint(&bytes[offsetof(CBmove, to)]);
    m.killCount = bytes[offsetof(CBmove, killCount)];
    m.facing = bytes[offsetof(CBmove, facing)];
    m.movedSerial = bytes[offsetof(CBmove, movedSerial)];
    out = m;
    return true;
}

bool operator==(const CBmove& a, const CBmove& b) {
    // All four entries are compared, including those past killCount, so leftovers there make two
    // moves unequal.
    return std::equal(std::begin(a.kills), std::end(a.kills), std::begin(b.kills)) &&
           std::equal(std::begin(a.killSerials), std::end(a.killSerials), std::begin(b.killSerials)) &&
           a.from == b.from && a.to == b.to && a.killCount == b.killCount && a.facing == b.facing &&
           a.movedSerial == b.movedSerial;
}

}  // namespace gw
