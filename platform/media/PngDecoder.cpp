/*
 * Checks the signature, lets libpng read the header, and decodes the pixels only once the size is
 * accepted. Each way out after the header read begins releases the png_image.
 */
#include "platform/media/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace gw {

bool looksLikePng(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

std::optional<Image> decodePng(std::span<const uint8_t> bytes, std::string* error, AlphaMode alpha) {
    auto fail = [&](const std::string& why) -> std::optional<Image> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!looksLikePng(bytes)) return fail("not a PNG image");

    // libpng's simplified reader keeps its longjmp error handling to itself and reports in `message`.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        std::string why = png.message;
        png_image_free(&png);
        return fail("corrupt PNG image: " + why);
    }
    png.format = PNG_FORMAT_RGBA;
    // Tested before the Image is allocated, so a header alone cannot demand huge memory. The
    // product is taken in 64 bits: 65536 × 65536 would wrap to 0 in 32.
    if (png.width == 0 || png.height == 0 ||
        static_cast<int64_t>(png.width) * png.height > kMaxImagePixels) {
        png_image_free(&png);
        return fail("PNG image too large: " + std::to_string(png.width) + " x " + std::to_string(png.height));
    }
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    // A row stride of 0 means tightly packed rows, which is how the Image's pixels are laid out.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        std::string why = png.message;
        png_image_free(&png);
        return fail("corrupt PNG image: " + why);
    }
    png_image_free(&png);
    if (alpha == AlphaMode::Premultiplied) premultiplyAlpha(image);
    return image;
}

}  // namespace gw
