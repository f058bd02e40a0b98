#pragma once
// A pair of floats: positions and offsets in screen points.

class Vector2 {
public:
    Vector2() = default;
    Vector2(float x, float y) : x(x), y(y) {}

    // The component-wise difference (this - b).
    Vector2 operator-(const Vector2& b) const { return Vector2(x - b.x, y - b.y); }
    bool operator==(const Vector2& o) const = default;

    float x = 0.0f;
    float y = 0.0f;
};
