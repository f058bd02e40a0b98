#pragma once
// PNG decoding through libpng.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/media/Image.h"

namespace gw {

enum class AlphaMode {
    Premultiplied,  // colour channels multiplied by alpha: what texture upload wants
    Straight,       // the file's own values: what a comparison with a stored frame wants
};

// Decodes the PNG in `bytes` (any bit depth, palette, grey or colour, with or without alpha) into
// 8-bit RGBA. Answers no image when the bytes are not a PNG libpng can read, or the picture is larger
// than kMaxImagePixels; then `error` (may be null) says why. Never throws.
std::optional<Image> decodePng(std::span<const uint8_t> bytes, std::string* error,
                               AlphaMode alpha = AlphaMode::Premultiplied);

// Whether `bytes` begin with the PNG signature.
bool looksLikePng(std::span<const uint8_t> bytes);

}  // namespace gw
