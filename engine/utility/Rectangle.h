#pragma once
// An integer rectangle: sprite-sheet frames and source areas in texture pixels, touch areas and
// drawing destinations in points of the 480 x 320 landscape screen (origin top left).

#include <cstdint>

#include "engine/utility/Vector2.h"

class Rectangle {
public:
    // Stored as given: a zero or negative size is kept (and then contains no point).
    Rectangle(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}

    bool operator==(const Rectangle& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }

    // Whether x < p.x <= x + width and y < p.y <= y + height: the left and top edges are outside,
    // the right and bottom edges inside, so neighbouring rectangles never share a point. The far edges
    // are summed in 64 bits (no overflow for any stored value) and compared as floats.
    bool containsPoint(const Vector2& p) const {
        const float right = static_cast<float>(static_cast<int64_t>(x) + width);
        const float bottom = static_cast<float>(static_cast<int64_t>(y) + height);
        return static_cast<float>(x) < p.x && p.x <= right && static_cast<float>(y) < p.y && p.y <= bottom;
    }

    int x;       // left
    int y;       // top
    int width;
    int height;
};
