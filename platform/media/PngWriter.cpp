/*
 * Encodes in memory first and creates the file only when there are bytes to write, so a failed
 * encoding leaves an existing file alone.
 */
#include "platform/media/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace gw {

std::vector<uint8_t> encodePng(const Image& image) {
    if (image.empty()) return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second call writes and sets
    // `size` to the bytes used, to which the vector is then cut.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
    std::vector<uint8_t> bytes = encodePng(image);
    if (bytes.empty()) {
        if (error) *error = "cannot encode an empty image as '" + path + "'";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot create '" + path + "'";
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only here, so a full disk can show up at closing. fclose
    // stands first so that it runs even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::remove(path.c_str());
        if (error) *error = "cannot write '" + path + "'";
    }
    return ok;
}

}  // namespace gw
