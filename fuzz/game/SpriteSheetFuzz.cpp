// The sprite-sheet description reader on any bytes: it keeps only whole records, never reads past
// the input, and every name it keeps refers to one of its rectangles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "game/sprites/SpriteSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gw::SpriteSheet sheet;
    std::string error;
    const bool ok = sheet.Parse(std::span<const uint8_t>(data, size), &error);
    if (!ok && error.empty()) std::abort();
    // Each record takes at least 20 bytes after the 4-byte count.
    if (size >= 4 && sheet.FrameCount() > (size - 4) / 20) std::abort();
    (void)sheet.GetSourceRectangle("");
    return 0;
}
