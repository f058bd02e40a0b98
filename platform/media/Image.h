#pragma once
// A picture in memory: 8-bit RGBA, rows from top to bottom, four bytes a pixel, no padding.
//
// Decoders hand pictures over with the alpha premultiplied into the colour channels, the layout the
// texture upload expects. A frame read back from a drawing surface holds the framebuffer's bytes as
// they are. Which of the two an Image holds is its producer's contract.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gw {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    Image() = default;
    // A picture of the given size, every byte zero (transparent black).
    Image(int w, int h);

    bool empty() const { return width <= 0 || height <= 0; }
    // The four bytes of pixel (x, y); both must lie inside the picture.
    uint8_t* pixel(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* pixel(int x, int y) const {
        return pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// The largest picture a decoder accepts, in pixels; larger ones are reported as errors rather than
// allocated, so a hostile header cannot exhaust memory.
constexpr int64_t kMaxImagePixels = 8192LL * 8192LL;

// Draws `source` scaled to fill `width` × `height` (each at least 1) with bilinear filtering, as the
// phone draws a decoded picture into a bitmap of another size. Premultiplied input gives premultiplied
// output. A source of the target size is copied unchanged. An empty source gives a transparent picture.
Image scaleImage(const Image& source, int width, int height);

// Multiplies each pixel's colour channels by its alpha, rounding to nearest.
void premultiplyAlpha(Image& image);

}  // namespace gw
