/*
 * Pairs a texture with the named rectangles of its frames, read from a binary description file.
 * Parse stores each rectangle in file order and maps its name to that index; GetSourceRectangle
 * goes from name to index to rectangle. A lookup does not fail: an unknown name gives frame 0, and
 * an index outside the sheet gives an empty rectangle.
 */
#include "game/sprites/SpriteSheet.h"

#include <cstdio>
#include <cstring>

#include "engine/texture/TextureController.h"
#include "engine/utility/FileUtil.h"
#include "platform/foundation/Log.h"

namespace gw {

SpriteSheet::SpriteSheet(const std::string& textureName, const std::string& sheetName, bool use4444, bool linear) {
    texture = TextureController::getInstance()->getTexture(textureName, use4444, linear);
    // Holds the texture for the life of the sheet; the destructor gives back this one reference.
    if (texture) texture->addReference();
    // The result is not looked at: if the file is absent the sheet simply has no frames, and its
    // lookups answer empty rectangles.
    LoadSpriteSheet(sheetName);
}

SpriteSheet::~SpriteSheet() {
    if (texture) texture->releaseReference();
}

bool SpriteSheet::LoadSpriteSheet(const std::string& name) {
    FILE* file = FileUtil::getInstance()->openFile(name, "dat");
    if (!file) {
        gw::logf("SpriteSheet: no description file '%s.dat'", name.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    std::string error;
    if (!Parse(bytes, &error)) {
        gw::logf("SpriteSheet '%s': %s", name.c_str(), error.c_str());
        return false;
    }
    return true;
}

namespace {

bool readInt32(std::span<const uint8_t> bytes, size_t& at, uint32_t& out) {
    // `at` never passes the size, since it moves only after a check like this one, so the
    // subtraction cannot wrap.
    if (bytes.size() - at < 4) return false;
    // Lowest byte first, whatever the machine's own order: 40 01 00 00 in hex reads as 0x140,
    // which is 320.
    out = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
    at += 4;
    return true;
}

}  // namespace

bool SpriteSheet::Parse(std::span<const uint8_t> bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    size_t at = 0;
    uint32_t count = 0;
    if (!readInt32(bytes, at, count)) return fail("the file ends before the frame count");
    // Taken as signed: a count with the top bit set is negative, so the loop does not run and no
    // frame is added.
    const int32_t frames = static_cast<int32_t>(count);
    for (int32_t i = 0; i < frames; ++i) {
        uint32_t length = 0;
        if (!readInt32(bytes, at, length)) return fail("the file ends in frame " + std::to_string(i));
        // Compared with the bytes left rather than by adding to `at`, so a huge length cannot
        // overflow the test.
        if (bytes.size() - at < length) return fail("the name of frame " + std::to_string(i) + " runs past the end");
        const char* start = reinterpret_cast<const char*>(bytes.data() + at);
        const void* zero = std::memchr(start, 0, length);
        // The name stops at its first zero byte, if it has one, but the position moves by the full
        // length: an 8-byte field holding "mayor" and three zeros gives a 5-letter name and still
        // skips 8.
        std::string name(start, zero ? static_cast<const char*>(zero) - start : length);
        at += length;
        uint32_t v[4];
        for (uint32_t& value : v)
            if (!readInt32(bytes, at, value)) return fail("the file ends in frame " + std::to_string(i));
        // The size before the rectangle is added is the new frame's index, so this must precede
        // emplace_back. A repeated name points to the later frame; the earlier one stays reachable
        // by index.
        names[name] = static_cast<int>(rects.size());
        rects.emplace_back(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
                           static_cast<int32_t>(v[3]));
    }
    return true;
}

Rectangle SpriteSheet::RectAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= rects.size()) return Rectangle(0, 0, 0, 0);
    return rects[static_cast<size_t>(index)];
}

int SpriteSheet::IndexOf(const std::string& name) const {
    auto it = names.find(name);
    return it == names.end() ? 0 : it->second;
}

Rectangle SpriteSheet::GetSourceRectangle(const std::string& name) const { return RectAt(IndexOf(name)); }

}  // namespace gw
