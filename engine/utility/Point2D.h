#pragma once
// A pair of integers: a board cell or a touch point. Two 32-bit signed integers, x then y; the game's
// online move record stores this layout as it is.

#include <cstdint>

class Point2D {
public:
    constexpr Point2D() = default;
    constexpr Point2D(int32_t px, int32_t py) : x(px), y(py) {}
    friend constexpr bool operator==(const Point2D&, const Point2D&) = default;

    int32_t x = 0;
    int32_t y = 0;
};
