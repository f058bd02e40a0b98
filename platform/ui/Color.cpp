/*
 * Turns hue, saturation and brightness into the channel values a Color holds, and prints a Color
 * as text with 8-bit channels.
 */
#include "platform/ui/Color.h"

#include <cmath>
#include <cstdio>

namespace gw {

Color Color::hsb(double h, double s, double v, double a) {
    // Whole turns are dropped, so 1.25 and -0.75 both become 0.25; with s and v at 1 that gives hp
    // 1.5, x 0.5 and the colour (0.5, 1, 0).
    h = h - std::floor(h);
    double c = v * s;
    double hp = h * 6;
    double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    double m = v - c;
    return {r + m, g + m, b + m, a};
}

std::string Color::describe() const {
    auto q = [](double v) { return static_cast<int>(std::lround(std::fmin(1, std::fmax(0, v)) * 255)); };
    char buf[48];
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.2f)", q(r), q(g), q(b), a);
    return buf;
}

}  // namespace gw
