#pragma once
// The move record. Its 56 bytes are also the data of an online move, so the layout below is a wire
// format (little-endian, identical on both peers) and must never change:
//
//   offset  width  field
//        0  4 x 8  kills        up to four captured squares, in the order they were found
//       32  4 x 1  killSerials  sprite serial (low byte) of each captured piece
//       36      8  from         the square the piece leaves
//       44      8  to           the square the piece enters
//       52      1  killCount    valid entries of kills, 0 to 4
//       53      1  facing       the mover's facing when the move was made (0 N, 1 S, 2 E, 3 W)
//       54      1  movedSerial  sprite serial (low byte) of the moving piece
//       55      1  (padding)

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/utility/Point2D.h"

namespace gw {

struct CBmove {
    static constexpr size_t WIRE_SIZE = 56;
    static constexpr int MAX_KILLS = 4;

    Point2D kills[MAX_KILLS];
    uint8_t killSerials[MAX_KILLS] = {0, 0, 0, 0};
    Point2D from;
    Point2D to;
    uint8_t killCount = 0;
    uint8_t facing = 0;
    uint8_t movedSerial = 0;
    uint8_t padding = 0;  // never read; kept zero so a sent move carries no stray memory

    CBmove() = default;
    CBmove(Point2D moveFrom, Point2D moveTo) : from(moveFrom), to(moveTo) {}

    // The record as sent online: always 56 bytes, little-endian whatever the host.
    std::array<uint8_t, WIRE_SIZE> toBytes() const;

    // Reads a record from an online move's data. Answers false, leaving `out` unchanged, unless
    // `bytes` holds exactly 56 bytes. The fields are taken as they stand: whether the move makes
    // sense on a board is CheckReceivedMove's question (game/rules/ReceivedMove.h).
    static bool fromBytes(std::span<const uint8_t> bytes, CBmove& out);

    // Equal when every field but the padding is equal.
    friend bool operator==(const CBmove& a, const CBmove& b);
};

// The raw bytes are the wire format on a little-endian host; the offsets are checked here so that a
// change of the struct can never silently change what peers exchange.
static_assert(sizeof(Point2D) == 8);
static_assert(sizeof(CBmove) == CBmove::WIRE_SIZE);
static_assert(offsetof(CBmove, kills) == 0);
static_assert(offsetof(CBmove, killSerials) == 32);
static_assert(offsetof(CBmove, from) == 36);
static_assert(offsetof(CBmove, to) == 44);
static_assert(offsetof(CBmove, killCount) == 52);
static_assert(offsetof(CBmove, facing) == 53);
static_assert(offsetof(CBmove, movedSerial) == 54);
static_assert(offsetof(CBmove, padding) == 55);

}  // namespace gw
