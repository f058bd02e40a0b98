/*
 * Loads a bitmap font and lays its text out as one textured rectangle per visible glyph. Load
 * reads the whole file, parses it and fetches the glyph page before it changes a member, so its
 * failure paths have nothing to undo. DrawText and MeasureString step through the bytes with the
 * same advance and kerning rules; a change to one needs the same change in the other, or measured
 * widths stop matching the drawn text.
 */
#include "engine/font/SpriteFont.h"

#include <cstdio>
#include <vector>

#include "engine/texture/TextureController.h"
#include "engine/utility/FileUtil.h"
#include "engine/utility/Rectangle.h"
#include "platform/foundation/Log.h"

namespace {

// A font description is a few kilobytes; anything far larger is not one.
constexpr long kMaxFontFileBytes = 16L * 1024 * 1024;

// Finds the size by seeking to the end, then rewinds. An empty file passes here with zero bytes
// and is refused by parseFontFile.
bool readWhole(FILE* file, std::vector<uint8_t>& out) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    if (size < 0 || size > kMaxFontFileBytes || std::fseek(file, 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<size_t>(size));
    return std::fread(out.data(), 1, out.size(), file) == out.size();
}

}  // namespace

SpriteFont::~SpriteFont() {
    if (texture) texture->releaseReference();
}

bool SpriteFont::Load(const std::string& name) {
    auto failed = [&](const std::string& why) {
        gw::logf("SpriteFont \"%s\": %s", name.c_str(), why.c_str());
        return false;
    };
    FILE* file = FileUtil::getInstance()->openFile(name, "dat");
    if (!file) return failed("fp != NULL");
    std::vector<uint8_t> bytes;
    const bool read = readWhole(file, bytes);
    // Closed before the result is tested, so both outcomes release the file.
    std::fclose(file);
    if (!read) return failed("cannot read the file");

    std::string error;
    std::optional<FontDescription> description = parseFontFile(bytes, &error);
    if (!description) return failed(error);
    Texture2D* page = TextureController::getInstance()->getTexture(description->textureName, true, false);
    if (!page) return failed("fontTexture != NULL");

    // The new reference is taken before the old one is given back: when a reload yields the same
    // page, its count does not drop in between.
    page->addReference();
    if (texture) texture->releaseReference();
    texture = page;
    metric1 = description->metric1;
    metric2 = description->metric2;
    // Clears the table so that characters missing from the new file do not keep glyphs of an
    // earlier load.
    glyphs.fill(Glyph{});
    for (const auto& [c, glyph] : description->glyphs) glyphs[static_cast<uint8_t>(c)] = glyph;
    kerningTable = std::move(description->kerning);
    return true;
}

int SpriteFont::CalcKern(char first, char second) const {
    auto row = kerningTable.find(static_cast<int8_t>(first));
    if (row == kerningTable.end()) return 0;
    auto pair = row->second.find(static_cast<int8_t>(second));
    return pair == row->second.end() ? 0 : pair->second;
}

void SpriteFont::DrawText(const std::string& text, const Vector2& position, const Color& color) const {
    if (!texture) return;
    TextureController* tc = TextureController::getInstance();
    static const Color white{1, 1, 1, 1};
    float penX = position.x;
    const float penY = position.y;
    // The first character is paired with byte 0, here and in MeasureString.
    char previous = 0;
    for (char c : text) {
        const Glyph& g = GlyphOf(c);
        if (kerning) {
            penX += static_cast<float>(CalcKern(previous, c));
            previous = c;
        }
        // The offset shifts the drawing and is taken back below: with the pen at 10, offset 2 and
        // advance 8, the glyph is drawn at 12 and the pen ends at 18.
        penX += static_cast<float>(g.xOffset);
        if (g.width != 0 && g.height != 0) {
            tc->draw(texture, Rectangle(static_cast<int>(penX), static_cast<int>(penY), g.width, g.height),
                     Rectangle(g.x, g.y, g.width, g.height), (g.flags & Glyph::kWhite) ? white : color, 0.0f, 1.0f,
                     false, false);
        }
        penX += static_cast<float>(g.advance) - static_cast<float>(g.xOffset);
    }
}

// Offsets are left out because they cancel in DrawText.
int32_t SpriteFont::MeasureString(const std::string& text) const {
    int32_t width = 0;
    char previous = 0;
    for (char c : text) {
        width += GlyphOf(c).advance;
        if (kerning) {
            width += CalcKern(previous, c);
            previous = c;
        }
    }
    return width;
}
