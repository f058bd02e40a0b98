#pragma once
// A board square: x the column (0 to 6, left to right on screen), y the row (0 to 6, top to bottom).
// Two 32-bit signed integers, x then y; this layout is part of the online move record.

#include <cstdint>

namespace gw {

struct Point2D {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Point2D() = default;
    constexpr Point2D(int32_t px, int32_t py) : x(px), y(py) {}

    friend constexpr bool operator==(const Point2D&, const Point2D&) = default;
};

}  // namespace gw
