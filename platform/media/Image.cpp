/*
 * Resamples RGBA pictures with bilinear filtering and premultiplies alpha in place. For each
 * target pixel, scaleImage finds the matching point in the source, takes the four pixels around it
 * and blends them across, then down. Alpha is filtered exactly like the colour channels.
 */
#include "platform/media/Image.h"

#include <algorithm>
#include <cmath>

namespace gw {

Image::Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

Image scaleImage(const Image& source, int width, int height) {
    // Raising each side to at least 1 also keeps the divisions for sx and sy away from zero.
    Image out(std::max(width, 1), std::max(height, 1));
    if (source.empty()) return out;
    if (source.width == out.width && source.height == out.height) return source;

    // Sample at pixel centres, so an enlarged picture keeps its edges where they were.
    const double sx = static_cast<double>(source.width) / out.width;
    const double sy = static_cast<double>(source.height) / out.height;
    for (int y = 0; y < out.height; ++y) {
        // Enlarging 2 rows to 4 gives sy = 0.5, so the target rows ask for -0.25, 0.25, 0.75 and
        // 1.25; the clamp turns the outer two into 0 and 1.
        double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, source.height - 1.0);
        int y0 = static_cast<int>(fy);
        int y1 = std::min(y0 + 1, source.height - 1);
        double wy = fy - y0;
        for (int x = 0; x < out.width; ++x) {
            double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, source.width - 1.0);
            int x0 = static_cast<int>(fx);
            int x1 = std::min(x0 + 1, source.width - 1);
            double wx = fx - x0;
            const uint8_t* a = source.pixel(x0, y0);
            const uint8_t* b = source.pixel(x1, y0);
            const uint8_t* c = source.pixel(x0, y1);
            const uint8_t* d = source.pixel(x1, y1);
            uint8_t* o = out.pixel(x, y);
            for (int k = 0; k < 4; ++k) {
                double top = a[k] + (b[k] - a[k]) * wx;
                double bottom = c[k] + (d[k] - c[k]) * wx;
                o[k] = static_cast<uint8_t>(std::lround(top + (bottom - top) * wy));
            }
        }
    }
    return out;
}

void premultiplyAlpha(Image& image) {
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        unsigned a = image.pixels[i + 3];
        if (a == 255) continue;
        // Adding 127 before dividing rounds to nearest: 101 at alpha 128 gives 13055 / 255 = 51,
        // where truncation would give 50.
        for (size_t k = 0; k < 3; ++k) image.pixels[i + k] = static_cast<uint8_t>((image.pixels[i + k] * a + 127) / 255);
    }
}

}  // namespace gw
