/*
 * Checks PNG and JPEG decoding, scaling and loading by file name against pictures encoded on the
 * spot by libpng and libjpeg. The encoded bytes go either straight to the decoders, with the
 * pixels compared to known values, or through files in a temporary directory to loadImageFile. Bad
 * input is made by cutting or changing good bytes, and each such case must yield no image and a
 * message naming the cause or the path.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <jpeglib.h>

#include "platform/media/ImageFile.h"
#include "platform/media/JpegDecoder.h"
#include "platform/media/PngDecoder.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// PNG bytes written by libpng itself (straight RGBA), the independent reference for our decoder.
std::vector<uint8_t> pngFromLibpng(int w, int h, const std::vector<uint8_t>& rgba) {
    png_image png;
    // libpng's simplified API needs the structure zeroed, its opaque pointer above all, before the
    // version and the size are filled in.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(w);
    png.height = static_cast<png_uint_32>(h);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call only stores the needed byte count in size; the second call does the
    // writing. A row stride of 0 means tightly packed rows.
    png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr);
    // The second call sets size to the bytes really written, so anything beyond them is dropped.
    out.resize(size);
    return out;
}

// A solid-colour JPEG written by libjpeg.
std::vector<uint8_t> jpegFromLibjpeg(int w, int h, const uint8_t rgb[3]) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which already reports its
    // own errors through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates the output itself and may move it as it grows, so
    // buffer and size are final only after jpeg_finish_compress. The memory stays ours to free,
    // since jpeg_destroy_compress leaves it alone.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // The highest quality keeps quantisation loss small, so the test can ask for colours within a
    // few levels.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], rgb, 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop; the same row is sent for
    // each line.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table. The mask 0u - (c & 1u)
// is all ones when the low bit is set and zero otherwise, so the polynomial is mixed in only for a
// set bit.
uint32_t crc32Of(const uint8_t* data, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before the caller reads it. An empty vector leaves an empty file.
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class ImageDecodeTest : public test::PlatformTest {};

// The texture upload gets premultiplied pixels: a half-transparent pixel's colour is scaled by its
// alpha (rounded to nearest); opaque and fully transparent pixels are the boundary cases.
TEST_F(ImageDecodeTest, PngPixelsArePremultipliedForTextureUpload) {
    const std::vector<uint8_t> straight = {
        200, 100, 50, 128,   // half transparent
        255, 255, 255, 128,  // white at half
        10, 20, 30, 255,     // opaque: unchanged
        250, 40, 90, 0,      // transparent: black
        255, 0, 0, 1,        // nearly transparent
        33, 66, 99, 254,
    };
    // Each value is colour * alpha / 255: 200 * 128 / 255 = 100.4 gives 100. The last pixel tells
    // rounding from truncation: 33 * 254 / 255 = 32.9 must give 33, not 32.
    const std::vector<uint8_t> premultiplied = {
        100, 50, 25, 128,
        128, 128, 128, 128,
        10, 20, 30, 255,
        0, 0, 0, 0,
        1, 0, 0, 1,
        33, 66, 99, 254,
    };
    auto bytes = pngFromLibpng(3, 2, straight);
    std::string error;
    auto image = decodePng(bytes, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, premultiplied);

    // Straight mode must also return the colour under zero alpha (250, 40, 90), which
    // premultiplying turns to black.
    auto raw = decodePng(bytes, &error, AlphaMode::Straight);
    ASSERT_TRUE(raw) << error;
    EXPECT_EQ(raw->pixels, straight);
}

// A solid colour leaves chroma subsampling nothing to blur, so the tolerance of 3 only has to
// cover rounding in the colour conversion and quantisation. JPEG stores no alpha, hence the exact
// 255.
TEST_F(ImageDecodeTest, JpegDecodesToOpaqueRgba) {
    const uint8_t colour[3] = {200, 60, 30};
    std::string error;
    auto image = decodeJpeg(jpegFromLibjpeg(16, 8, colour), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint8_t* p = image->pixel(x, y);
            EXPECT_NEAR(p[0], 200, 3);
            EXPECT_NEAR(p[1], 60, 3);
            EXPECT_NEAR(p[2], 30, 3);
            EXPECT_EQ(p[3], 255);
        }
    }
}

// A picture drawn into a bitmap of another size fills it: the engine's power-of-two stretch.
TEST_F(ImageDecodeTest, ScalingStretchesToFillAndKeepsEqualSizesExact) {
    Image source(2, 1);
    const uint8_t left[4] = {0, 0, 0, 255};
    const uint8_t right[4] = {200, 100, 40, 255};
    std::memcpy(source.pixel(0, 0), left, 4);
    std::memcpy(source.pixel(1, 0), right, 4);

    Image wide = scaleImage(source, 8, 2);
    ASSERT_EQ(wide.width, 8);
    ASSERT_EQ(wide.height, 2);
    // The outermost pixels must equal the source's exactly, so scaling may not blend in anything
    // from beyond the edge.
    EXPECT_EQ(std::vector<uint8_t>(wide.pixel(0, 0), wide.pixel(0, 0) + 4), std::vector<uint8_t>(left, left + 4));
    EXPECT_EQ(std::vector<uint8_t>(wide.pixel(7, 1), wide.pixel(7, 1) + 4), std::vector<uint8_t>(right, right + 4));
    for (int x = 1; x < 8; ++x) EXPECT_GE(wide.pixel(x, 0)[0], wide.pixel(x - 1, 0)[0]);  // a smooth ramp

    EXPECT_EQ(scaleImage(source, 2, 1).pixels, source.pixels);
    // The proportions change from 3:2 to 2:1, so the result is neither letterboxed nor cropped to
    // keep them.
    Image big(300, 200);
    Image texture = scaleImage(big, 512, 256);
    EXPECT_EQ(texture.width, 512);
    EXPECT_EQ(texture.height, 256);
}

TEST_F(ImageDecodeTest, MissingOrCorruptImageFilesAreReportedByName) {
    test::TempDir dir;
    const std::vector<uint8_t> rgba(4 * 4 * 4, 77);
    auto png = pngFromLibpng(4, 4, rgba);
    const uint8_t grey[3] = {90, 90, 90};
    auto jpeg = jpegFromLibjpeg(32, 32, grey);

    writeFile(dir.path() / "good.png", png);
    writeFile(dir.path() / "good.jpg", jpeg);
    writeFile(dir.path() / "empty.png", {});
    writeFile(dir.path() / "text.png", {'h', 'e', 'l', 'l', 'o'});
    writeFile(dir.path() / "truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
    auto badCrc = png;
    badCrc[40] ^= 0xFF;  // inside the header or data: libpng's checksum catches it
    writeFile(dir.path() / "bad-crc.png", badCrc);
    // Twenty bytes hold just the start marker and the JFIF header, with no picture size or data
    // after them.
    writeFile(dir.path() / "truncated.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20));

    std::string error;
    EXPECT_TRUE(loadImageFile((dir.path() / "good.png").string(), &error)) << error;
    EXPECT_TRUE(loadImageFile((dir.path() / "good.jpg").string(), &error)) << error;
    for (const char* name : {"missing.png", "empty.png", "text.png", "truncated.png", "bad-crc.png", "truncated.jpg"}) {
        const std::string path = (dir.path() / name).string();
        // Cleared so that the message searched below comes from this call, not from the previous
        // name.
        error.clear();
        EXPECT_FALSE(loadImageFile(path, &error)) << name;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST_F(ImageDecodeTest, OversizedHeadersAreRefusedBeforeAllocating) {
    // A valid PNG header claiming 100000 × 100000 pixels, with no data behind it.
    auto png = pngFromLibpng(1, 1, {1, 2, 3, 4});
    // PNG stores its integers with the highest byte first: 100000 is 0x000186A0 and becomes 00 01
    // 86 A0.
    auto setBigEndian = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    // The width follows the 8-byte signature and the header chunk's 4-byte length and 4-byte type,
    // at 16; the height is at 20. The checksum runs over the type and 13 data bytes, 17 from
    // offset 12, and is stored at 29.
    setBigEndian(16, 100000);
    setBigEndian(20, 100000);
    // The header's checksum covers the size: recompute it so only the size is wrong.
    uint32_t crc = crc32Of(png.data() + 12, 17);
    setBigEndian(29, crc);
    std::string error;
    EXPECT_FALSE(decodePng(png, &error));
    // The wording matters: a checksum error would also refuse the image, but without showing that
    // the size limit works. At four bytes a pixel this picture would need 40 GB.
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
}  // namespace gw
