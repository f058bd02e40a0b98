/*
 * Makes pictures from raw pixels, a single colour or a PNG file, and reads them back pixel by
 * pixel. filled() and load() multiply the colours by alpha themselves and then pass the buffer to
 * withPixels(), which checks its size but takes the bytes as they are. The pixels are const once
 * stored, so stretchable() can share them between pictures.
 */
#include "platform/ui/Image.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace gw {

Ref<Image> Image::withPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return nullptr;
    Ref<Image> img = Ref<Image>::adopt(new Image());
    img->width_ = width;
    img->height_ = height;
    img->pixels_ = std::make_shared<const std::vector<uint8_t>>(std::move(rgba));
    return img;
}

Ref<Image> Image::filled(int width, int height, Color c) {
    if (width <= 0 || height <= 0) return nullptr;
    // Multiplies by alpha, then clamps and rounds: red 1 at alpha 0.5 gives 127.5, stored as 128.
    auto q = [&](double v) { return uint8_t(std::lround(std::fmin(1, std::fmax(0, v * c.a)) * 255)); };
    uint8_t px[4] = {q(c.r), q(c.g), q(c.b), uint8_t(std::lround(std::fmin(1, std::fmax(0, c.a)) * 255))};
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
    return withPixels(width, height, std::move(rgba));
}

Ref<Image> Image::load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> Ref<Image> {
        if (error) *error = "cannot read image \"" + path + "\": " + why;
        return nullptr;
    };
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return fail(png.message);
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer's size from the format.
    png.format = PNG_FORMAT_RGBA;
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
        // Leaving before png_image_finish_read() means libpng's read state has to be released
        // here.
        png_image_free(&png);
        return fail("unsupported size");
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) return fail(png.message);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
        for (int k = 0; k < 3; ++k) rgba[i + k] = uint8_t((rgba[i + k] * a + 127) / 255);
    }
    Ref<Image> img = withPixels(int(png.width), int(png.height), std::move(rgba));
    if (img) img->name_ = path;
    return img;
}

Ref<Image> Image::stretchable(int leftCap, int topCap) const {
    Ref<Image> img = Ref<Image>::adopt(new Image());
    img->width_ = width_;
    img->height_ = height_;
    img->pixels_ = pixels_;
    img->name_ = name_;
    // Leaves at least one column to stretch: a cap of 10 on a width of 10 becomes 9.
    img->leftCap_ = std::max(0, std::min(leftCap, width_ - 1));
    img->topCap_ = std::max(0, std::min(topCap, height_ - 1));
    return img;
}

const uint8_t* Image::pixel(int x, int y) const {
    static const uint8_t kNone[4] = {0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNone;
    return pixels_->data() + (size_t(y) * width_ + x) * 4;
}

}  // namespace gw
