/*
 * Reads a whole file into memory, lets its leading bytes choose the PNG or JPEG decoder, and names
 * the path in the error when no picture results.
 */
#include "platform/media/ImageFile.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/media/JpegDecoder.h"
#include "platform/media/PngDecoder.h"

namespace gw {

std::optional<Image> loadImageFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open image file '" + path + "'";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "cannot read image file '" + path + "'";
        return std::nullopt;
    }
    std::string why;
    std::optional<Image> image;
    if (looksLikePng(bytes)) {
        image = decodePng(bytes, &why);
    } else if (looksLikeJpeg(bytes)) {
        image = decodeJpeg(bytes, &why);
    } else {
        why = "not a PNG or JPEG image";
    }
    // The reason is gathered in a local string so the path can be added here; a successful load
    // leaves the caller's `error` untouched.
    if (!image && error) *error = "image file '" + path + "': " + why;
    return image;
}

}  // namespace gw
