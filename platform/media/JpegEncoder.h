#pragma once
// JPEG encoding through libjpeg: what the photo library hands to an upload.

#include <cstdint>
#include <vector>

#include "platform/media/Image.h"

namespace gw {

// `image` (premultiplied RGBA; alpha is dropped, over black) as a baseline colour JPEG at `quality`
// (0.0 worst to 1.0 best, clamped). An empty image gives no bytes. Never throws.
std::vector<uint8_t> encodeJpeg(const Image& image, float quality);

}  // namespace gw
