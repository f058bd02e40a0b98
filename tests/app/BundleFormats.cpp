/*
 * Reads sheets, fonts and CAF sound from bytes in memory, and reads and writes PNG pictures
 * through libpng. The three parsers share Cursor, which remembers the first failed read, so they
 * can read many fields in a row and check once before trusting them. readFile() supplies their
 * bytes; the PNG functions open their paths themselves.
 */
#include "BundleFormats.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace bundle {
namespace {

// Reads forward through bytes it does not own, which must outlive it. After one failed read the
// later ones answer zero or an empty string and the position stays put.
class Cursor {
public:
    explicit Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    uint32_t u32le() { return static_cast<uint32_t>(take(4, false)); }
    int32_t i32le() { return static_cast<int32_t>(u32le()); }
    uint32_t u32be() { return static_cast<uint32_t>(take(4, true)); }
    uint64_t u64be() { return take(8, true); }
    uint16_t u16be() { return static_cast<uint16_t>(take(2, true)); }
    uint8_t u8() { return static_cast<uint8_t>(take(1, false)); }

    std::string bytes(uint64_t n) {
        if (!need(n)) return {};
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }

private:
    bool need(uint64_t n) {
        // Compares with what is left instead of adding to pos_, so a huge length cannot wrap
        // round: at position 8 of 10 bytes, 3 is more than 2 and fails.
        if (!ok_ || n > bytes_.size() - pos_) ok_ = false;
        return ok_;
    }
    uint64_t take(unsigned n, bool bigEndian) {
        if (!need(n)) return 0;
        uint64_t v = 0;
        for (unsigned i = 0; i < n; ++i) {
            uint64_t b = bytes_[pos_ + i];
            // The bytes 01 02 give 0x0102 in big-endian order and 0x0201 in little-endian order.
            v |= bigEndian ? b << (8 * (n - 1 - i)) : b << (8 * i);
        }
        pos_ += n;
        return v;
    }

    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace

// A file that cannot be opened gives an empty vector, which each of the parsers refuses.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<Sheet> parseSheet(const std::vector<uint8_t>& bytes) {
    Cursor c(bytes);
    int32_t count = c.i32le();
    if (!c.ok() || count < 0) return std::nullopt;
    Sheet sheet;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t len = c.u32le();
        std::string raw = c.bytes(len);
        // Braces evaluate their values from left to right, so the reads follow the order in the
        // file: x, y, w, h.
        Rect r{c.i32le(), c.i32le(), c.i32le(), c.i32le()};
        if (!c.ok()) return std::nullopt;
        // Cut at the first zero byte; a name without one is kept whole.
        std::string name = raw.substr(0, raw.find('\0'));
        // Taken before the push, the size is the index this rectangle is about to get.
        sheet.names[name] = static_cast<int>(sheet.rects.size());
        sheet.rects.push_back(r);
    }
    if (!c.atEnd()) return std::nullopt;
    return sheet;
}

std::optional<Font> parseFont(const std::vector<uint8_t>& bytes) {
    Cursor c(bytes);
    Font f;
    f.name = c.bytes(c.u32le());
    f.metric1 = c.u32le();
    f.metric2 = c.u32le();
    f.texture = c.bytes(c.u32le());
    c.u32le(); // reserved
    f.width = c.u32le();
    f.height = c.u32le();
    uint32_t glyphs = c.u32le();
    // Checking ok() here stops a wrong count from looping up to four billion times after the bytes
    // run out.
    for (uint32_t i = 0; c.ok() && i < glyphs; ++i) {
        char ch = static_cast<char>(c.u8());
        Glyph g;
        c.u8();
        c.u8();
        g.x = c.u8();
        g.y = c.u8();
        g.w = c.u8();
        g.h = c.u8();
        g.advance = c.u8();
        // The offset is signed: the byte 0xFE means -2.
        g.xOffset = static_cast<int8_t>(c.u8());
        g.flags = c.u32le();
        f.glyphs[ch] = g;
    }
    uint32_t pairs = c.u32le();
    for (uint32_t i = 0; c.ok() && i < pairs; ++i) {
        char a = static_cast<char>(c.u8());
        char b = static_cast<char>(c.u8());
        f.kerning[a][b] = static_cast<int8_t>(c.u8());
    }
    if (!c.ok() || !c.atEnd()) return std::nullopt;
    return f;
}

std::optional<CafHeader> parseCaf(const std::vector<uint8_t>& bytes) {
    Cursor c(bytes);
    if (c.bytes(4) != "caff" || c.u16be() != 1) return std::nullopt;
    c.u16be();
    CafHeader h;
    bool haveDesc = false, haveData = false;
    while (c.ok() && !c.atEnd()) {
        std::string type = c.bytes(4);
        uint64_t size = c.u64be();
        if (!c.ok()) return std::nullopt;
        if (type == "desc") {
            uint64_t bits = c.u64be();
            // u64be() has already put the bytes in the machine's order, so copying the bits gives
            // the double.
            std::memcpy(&h.sampleRate, &bits, sizeof bits);
            h.formatId = c.bytes(4);
            h.formatFlags = c.u32be();
            h.bytesPerPacket = c.u32be();
            h.framesPerPacket = c.u32be();
            h.channels = c.u32be();
            h.bits = c.u32be();
            // The fields above take 32 bytes. A smaller size wraps round to a huge count, which
            // need() refuses, so the file is rejected.
            c.bytes(size - 32);
            haveDesc = true;
        } else if (type == "data") {
            c.u32be(); // edit count
            std::string pcm = c.bytes(size - 4);
            // Samples are paired low byte first whatever formatFlags says, so a caller has to
            // check the flags; an odd last byte is dropped.
            for (size_t i = 0; i + 1 < pcm.size(); i += 2)
                h.samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) |
                                                         (static_cast<uint8_t>(pcm[i + 1]) << 8)));
            haveData = true;
        } else {
            c.bytes(size);
        }
    }
    if (!c.ok() || !haveDesc || !haveData) return std::nullopt;
    return h;
}

std::optional<Image> decodePng(const std::filesystem::path& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    // Set between the two libpng calls: the first fills in the file's own format, and this asks
    // the second to convert to four bytes a pixel. PNG_IMAGE_SIZE below depends on it.
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.width = static_cast<int>(png.width);
    img.height = static_cast<int>(png.height);
    img.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return img;
}

// `image.rgba` must hold width * height * 4 bytes; libpng is told only the dimensions.
bool writePng(const std::filesystem::path& path, const Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
}

// A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4. Zero would pass that test, so
// it is excluded first.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

} // namespace bundle
