#pragma once
// JPEG decoding through libjpeg.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/media/Image.h"

namespace gw {

// Decodes the JPEG in `bytes` (grey, colour or CMYK) into 8-bit RGBA with alpha 255, so the result is
// premultiplied as well as straight. Answers no image when the bytes are not a JPEG libjpeg can read
// or the picture is larger than kMaxImagePixels; then `error` (may be null) says why. Never throws.
std::optional<Image> decodeJpeg(std::span<const uint8_t> bytes, std::string* error);

// Whether `bytes` begin with a JPEG start-of-image marker.
bool looksLikeJpeg(std::span<const uint8_t> bytes);

}  // namespace gw
