#pragma once
// A colour of the view layer: red, green, blue and alpha from 0 to 1, not premultiplied.

#include <cstdint>
#include <string>

namespace gw {

struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static Color white(double w, double a = 1) { return {w, w, w, a}; }
    // Hue, saturation and brightness from 0 to 1.
    static Color hsb(double h, double s, double v, double a = 1);
    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    // "rgba(r,g,b,a)" with 8-bit channels, for the test driver's listings.
    std::string describe() const;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace gw
