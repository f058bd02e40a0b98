#pragma once
// PNG encoding through libpng: frames saved for a person to look at, and test fixtures.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Image.h"

namespace gw {

// Writes `image`'s bytes unchanged as an 8-bit RGBA PNG (no alpha conversion either way). Answers
// false with `error` (may be null) set when the image is empty or the file cannot be written; a file
// that could not be written completely is removed.
bool writePng(const std::string& path, const Image& image, std::string* error);

// The same, into memory. Answers an empty vector when the image is empty.
std::vector<uint8_t> encodePng(const Image& image);

}  // namespace gw
