#include "platform/media/Image.h"

#include <algorithm>
#include <cmath>

namespace gw {

Image::Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

Image scaleImage(const Image& source, int width, int height) {
    Image out(std::max(width, 1), std::max(height, 1));
    if (source.empty()) return out;
    if (source.width == out.width && source.height == out.height) return source;

    // Sample at pixel centres, so an enlarged picture keeps its edges where they were. Weights are in
    // 1/256ths; the columns' sources and weights are the same on every row, so they are found once.
    struct Tap {
        int i0, i1, w;  // the two source indexes and the weight of the second
    };
    auto taps = [](int outSize, int inSize) {
        std::vector<Tap> t(static_cast<size_t>(outSize));
        const double step = static_cast<double>(inSize) / outSize;
        for (int o = 0; o < outSize; ++o) {
            double f = std::clamp((o + 0.5) * step - 0.5, 0.0, inSize - 1.0);
            int i0 = static_cast<int>(f);
            t[static_cast<size_t>(o)] = {i0, std::min(i0 + 1, inSize - 1), static_cast<int>(std::lround((f - i0) * 256))};
        }
        return t;
    };
    const std::vector<Tap> cols = taps(out.width, source.width);
    const std::vector<Tap> rows = taps(out.height, source.height);
    for (int y = 0; y < out.height; ++y) {
        const Tap& r = rows[static_cast<size_t>(y)];
        for (int x = 0; x < out.width; ++x) {
            const Tap& c = cols[static_cast<size_t>(x)];
            const uint8_t* a = source.pixel(c.i0, r.i0);
            const uint8_t* b = source.pixel(c.i1, r.i0);
            const uint8_t* d = source.pixel(c.i0, r.i1);
            const uint8_t* e = source.pixel(c.i1, r.i1);
            uint8_t* o = out.pixel(x, y);
            for (int k = 0; k < 4; ++k) {
                int top = a[k] * 256 + (b[k] - a[k]) * c.w;
                int bottom = d[k] * 256 + (e[k] - d[k]) * c.w;
                o[k] = static_cast<uint8_t>((top * 256 + (bottom - top) * r.w + 32768) >> 16);
            }
        }
    }
    return out;
}

void premultiplyAlpha(Image& image) {
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        unsigned a = image.pixels[i + 3];
        if (a == 255) continue;
        for (size_t k = 0; k < 3; ++k) image.pixels[i + k] = static_cast<uint8_t>((image.pixels[i + k] * a + 127) / 255);
    }
}

}  // namespace gw
