/*
 * Computes pictures pixel by pixel: framedPng() gives the encoder a function that picks rim, motif
 * or shaded ground, in that order.
 */
#include "server/gameweave/PictureDrawing.h"

#include <algorithm>
#include <cmath>

#include "server/gameweave/PngWriter.h"

namespace gw::server {

Rgba shaded(const Rgba& c, double factor) {
    auto channel = [factor](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * factor, 0.0, 255.0)); };
    return {channel(c[0]), channel(c[1]), channel(c[2]), 255};
}

bool inStar(double x, double y, double cx, double cy, double inner, double outer) {
    const double dx = x - cx, dy = y - cy;
    // With y pointing down, straight up is -pi/2, so the shift puts a point there. The cosine then
    // swings the edge from `outer` at each point to `inner` 36 degrees away.
    const double angle = std::atan2(dy, dx) + M_PI / 2;
    return std::hypot(dx, dy) < inner + (outer - inner) * (std::cos(5 * angle) + 1) / 2;
}

std::string framedPng(unsigned width, unsigned height, const Rgba& ground, const Motif& motif) {
    const double half = height / 2.0;
    return encodePng(width, height, [&](uint32_t px, uint32_t py) -> Rgba {
        if (px == 0 || py == 0 || px + 1 == width || py + 1 == height) return kRim;
        // The added 0.5 samples pixel centres; dividing both axes by half the height keeps shapes
        // undistorted.
        const double x = (px + 0.5 - width / 2.0) / half, y = (py + 0.5) / half - 1;
        if (auto painted = motif(x, y)) return *painted;
        return shaded(ground, 1.0 - 0.25 * (y + 1) / 2);
    });
}

}  // namespace gw::server
