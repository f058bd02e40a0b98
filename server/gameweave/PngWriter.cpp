/*
 * Builds a PNG in memory: the pixels are gathered row by row, deflated by zlib as one block and
 * framed as chunks behind the file signature.
 */
#include "server/gameweave/PngWriter.h"

#include <zlib.h>

namespace gw::server {

std::string encodePng(uint32_t width, uint32_t height, const std::function<std::array<uint8_t, 4>(uint32_t, uint32_t)>& pixel) {
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        // The checksum covers the type and the data, while the length before them counts the data
        // alone.
        std::string typed = std::string(type, 4) + data;
        out += typed;
        be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    };
    std::string header;
    be32(header, width);
    be32(header, height);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits a channel, RGBA, no interlace
    std::string raw;
    for (uint32_t y = 0; y < height; ++y) {
        // Each row is one filter byte and four bytes a pixel, so a 3 × 2 picture gives 2 × 13 = 26
        // bytes.
        raw += '\0';  // no filter
        for (uint32_t x = 0; x < width; ++x)
            for (uint8_t byte : pixel(x, y)) raw += static_cast<char>(byte);
    }
    // This is an upper bound; compress() overwrites it with the real size, to which the buffer is
    // then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

}  // namespace gw::server
