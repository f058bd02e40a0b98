#include "platform/media/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <vector>

namespace gw {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: jump back to the
// decoder with the message kept.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onFatalError(j_common_ptr info) {
    auto* mgr = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, mgr->message);
    std::longjmp(mgr->jump, 1);
}

// Warnings (a corrupt but decodable stream) are not worth a line on standard error.
void onMessage(j_common_ptr, int) {}

// Kept out of decodeJpeg so no C++ object with a destructor lives between setjmp and longjmp.
bool decodeInto(std::span<const uint8_t> bytes, Image& image, std::string& why) {
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onFatalError;
    err.base.emit_message = onMessage;
    err.message[0] = '\0';
    // volatile: it changes after setjmp and is read after a longjmp.
    unsigned char* volatile row = nullptr;
    if (setjmp(err.jump)) {
        why = err.message;
        jpeg_destroy_decompress(&info);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    if (static_cast<int64_t>(info.output_width) * info.output_height > kMaxImagePixels) {
        why = "JPEG image too large";
        jpeg_destroy_decompress(&info);
        return false;
    }
    const int channels = info.output_components;
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
    row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(image.width) * channels));
    while (info.output_scanline < info.output_height) {
        uint8_t* out = image.pixel(0, static_cast<int>(info.output_scanline));
        JSAMPROW rows[1] = {const_cast<unsigned char*>(row)};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < image.width; ++x, out += 4) {
            const unsigned char* in = const_cast<const unsigned char*>(row) + x * channels;
            if (cmyk) {
                // Adobe writes CMYK inverted: each byte is already 255 minus the ink.
                out[0] = static_cast<uint8_t>(in[0] * in[3] / 255);
                out[1] = static_cast<uint8_t>(in[1] * in[3] / 255);
                out[2] = static_cast<uint8_t>(in[2] * in[3] / 255);
            } else {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(row);
    return true;
}

}  // namespace

bool looksLikeJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<Image> decodeJpeg(std::span<const uint8_t> bytes, std::string* error) {
    if (!looksLikeJpeg(bytes)) {
        if (error) *error = "not a JPEG image";
        return std::nullopt;
    }
    Image image;
    std::string why;
    if (!decodeInto(bytes, image, why)) {
        if (error) *error = "corrupt JPEG image: " + why;
        return std::nullopt;
    }
    return image;
}

}  // namespace gw
