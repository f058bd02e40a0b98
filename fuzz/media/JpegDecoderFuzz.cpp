// JPEG bytes: decoded or refused with an error, never a crash, an overrun or a longjmp gone astray.
#include <cstdint>
#include <cstdlib>

#include "platform/media/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto image = gw::decodeJpeg(std::span<const uint8_t>(data, size), &error);
    if (image) {
        if (image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
