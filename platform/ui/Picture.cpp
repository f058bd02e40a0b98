/*
 * Makes pictures from raw pixels, a solid colour, a file or encoded bytes, and hands out their
 * pixels again. Solid and decoded pictures all end in withPixels, whose size check decides whether
 * a picture exists at all. A stretchable copy shares both the pixel buffer and the ARGB buffer, so
 * a conversion done through one serves the others.
 */
#include "platform/ui/Picture.h"

#include <cmath>
#include <cstring>

#include "platform/media/ImageFile.h"
#include "platform/media/JpegDecoder.h"
#include "platform/media/PngDecoder.h"

namespace gw {

Ref<Picture> Picture::withPixels(int width, int height, std::vector<uint8_t> rgba) {
    // Widening to size_t before multiplying keeps large sizes from overflowing int. A 2 × 3
    // picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return nullptr;
    Ref<Picture> img = Ref<Picture>::adopt(new Picture());
    img->width_ = width;
    img->height_ = height;
    img->pixels_ = std::make_shared<const std::vector<uint8_t>>(std::move(rgba));
    return img;
}

Ref<Picture> Picture::filled(int width, int height, Color c) {
    if (width <= 0 || height <= 0) return nullptr;
    // Premultiplies and clamps before rounding, so out-of-range colours cannot wrap in the byte:
    // red 1 at alpha 0.5 gives 127.5, stored as 128.
    auto q = [&](double v) { return uint8_t(std::lround(std::fmin(1, std::fmax(0, v * c.a)) * 255)); };
    uint8_t px[4] = {q(c.r), q(c.g), q(c.b), uint8_t(std::lround(std::fmin(1, std::fmax(0, c.a)) * 255))};
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
    return withPixels(width, height, std::move(rgba));
}

Ref<Picture> Picture::load(const std::string& path, std::string* error) {
    std::optional<Image> decoded = loadImageFile(path, error);
    if (!decoded) return nullptr;
    Ref<Picture> p = fromImage(std::move(*decoded));
    if (p) p->name_ = path;
    return p;
}

Ref<Picture> Picture::decode(std::span<const uint8_t> bytes, std::string* error) {
    std::optional<Image> decoded;
    if (looksLikePng(bytes)) {
        decoded = decodePng(bytes, error);
    } else if (looksLikeJpeg(bytes)) {
        decoded = decodeJpeg(bytes, error);
    } else if (error) {
        *error = "not a PNG or JPEG picture";
    }
    return decoded ? fromImage(std::move(*decoded)) : nullptr;
}

Ref<Picture> Picture::fromImage(Image image) {
    return withPixels(image.width, image.height, std::move(image.pixels));
}

Ref<Picture> Picture::stretchable(int leftCap, int topCap) const {
    Ref<Picture> img = Ref<Picture>::adopt(new Picture());
    img->width_ = width_;
    img->height_ = height_;
    img->pixels_ = pixels_;
    img->argb_ = argb_;
    img->name_ = name_;
    // Stopping at width - 1 leaves at least one column to repeat: a cap of 12 on a picture 10 wide
    // becomes 9.
    img->leftCap_ = std::max(0, std::min(leftCap, width_ - 1));
    img->topCap_ = std::max(0, std::min(topCap, height_ - 1));
    return img;
}

const uint32_t* Picture::argbPixels() const {
    // A picture has at least one pixel, so an empty buffer can only mean not converted yet.
    if (argb_->empty()) {
        const uint8_t* p = pixels_->data();
        argb_->resize(size_t(width_) * height_);
        for (uint32_t& w : *argb_) {
            // Bytes 10 20 30 FF (hex, RGBA) become the word FF102030.
            w = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            p += 4;
        }
    }
    return argb_->data();
}

const uint8_t* Picture::pixel(int x, int y) const {
    static const uint8_t kNone[4] = {0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNone;
    return pixels_->data() + (size_t(y) * width_ + x) * 4;
}

}  // namespace gw
