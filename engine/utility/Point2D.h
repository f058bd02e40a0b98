#pragma once
// A pair of integers: a cell of the game board.

class Point2D {
public:
    Point2D() = default;
    Point2D(int x, int y) : x(x), y(y) {}
    bool operator==(const Point2D& o) const = default;

    int x = 0;
    int y = 0;
};
