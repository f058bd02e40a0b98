// PNG bytes from the bundle: decoded or refused with an error, never a crash or an overrun.
#include <cstdint>
#include <cstdlib>

#include "platform/media/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto image = gw::decodePng(std::span<const uint8_t>(data, size), &error);
    if (image) {
        if (image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4) std::abort();
        // Premultiplied: no colour channel exceeds its alpha.
        for (size_t i = 0; i < image->pixels.size(); i += 4)
            for (size_t k = 0; k < 3; ++k)
                if (image->pixels[i + k] > image->pixels[i + 3]) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
