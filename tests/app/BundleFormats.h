#pragma once
// Small readers of the bundle's own file formats (sprite sheets, bitmap fonts, Core Audio headers)
// and PNG access through libpng, kept apart from the engine so the checks don't trust its code.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bundle {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
    std::vector<Rect> rects;          // in file order
    std::map<std::string, int> names; // frame name -> index into rects (a later duplicate wins)
};

struct Glyph {
    uint8_t x = 0, y = 0, w = 0, h = 0, advance = 0;
    int8_t xOffset = 0;
    uint32_t flags = 0;
};

struct Font {
    std::string name;
    uint32_t metric1 = 0, metric2 = 0;
    std::string texture;
    uint32_t width = 0, height = 0;
    std::map<char, Glyph> glyphs;
    std::map<char, std::map<char, int8_t>> kerning;
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // straight (not premultiplied) alpha, rows top to bottom
    uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

struct CafHeader {
    double sampleRate = 0;
    std::string formatId;
    uint32_t formatFlags = 0, bytesPerPacket = 0, framesPerPacket = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples; // the data chunk read as little-endian 16-bit values
};

std::vector<uint8_t> readFile(const std::filesystem::path& path);
// Each reader answers nothing when the bytes are short, a length runs past the end or bytes are
// left over after the last record.
std::optional<Sheet> parseSheet(const std::vector<uint8_t>& bytes);
std::optional<Font> parseFont(const std::vector<uint8_t>& bytes);
std::optional<CafHeader> parseCaf(const std::vector<uint8_t>& bytes);
std::optional<Image> decodePng(const std::filesystem::path& path);
bool writePng(const std::filesystem::path& path, const Image& image);

bool isPowerOfTwo(int v);

} // namespace bundle
