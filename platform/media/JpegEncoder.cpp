/*
 * Compresses the colour bytes of an RGBA picture into a JPEG held in memory. Rows are repacked one
 * at a time from four bytes a pixel to three and handed to libjpeg. A fatal libjpeg error jumps
 * back to the setjmp point in encodeJpeg, which returns no bytes.
 */
#include "platform/media/JpegEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace gw {
namespace {

// `manager` must stay the first member: onError casts libjpeg's pointer to it back to the whole
// struct.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1); }

}  // namespace

std::vector<uint8_t> encodeJpeg(const Image& image, float quality) {
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) return {};
    jpeg_compress_struct info{};
    ErrorExit error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // 0.75 becomes 75; TRUE holds the quantisation tables to the 8-bit range that baseline JPEG
    // needs.
    jpeg_set_quality(&info, static_cast<int>(std::clamp(quality, 0.0f, 1.0f) * 100.0f + 0.5f), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.pixel(x, y);
            std::copy(p, p + 3, row.begin() + x * 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The final address and size are known only after jpeg_finish_compress, and the memory is
    // released below, so the copy has to sit between the two.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

}  // namespace gw
