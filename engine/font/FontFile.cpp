/*
 * Turns the bytes of a font description into a FontDescription in one forward pass. parseFontFile
 * moves a single Reader through the fields in file order, so where a field is found depends on the
 * lengths and counts read before it. A read past the end, an oversized length or count, or a zero
 * page size ends the parse with a reason, and the half-filled description is dropped. Both counts
 * are checked against the bytes left before their loops start, which is why the loops can ignore
 * the results of their reads.
 */
#include "engine/font/FontFile.h"

namespace {

// Reads forward through the bytes; every read checks what is left first.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // A failed read leaves `out` and the position untouched. The bytes are joined by shifts, so
    // the host's byte order does not matter: 01 02 00 00 gives 1 + 2 * 256 = 513.
    bool u32(uint32_t& out) {
        if (left() < 4) return false;
        out = uint32_t(bytes_[pos_]) | uint32_t(bytes_[pos_ + 1]) << 8 | uint32_t(bytes_[pos_ + 2]) << 16 |
              uint32_t(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    bool u8(uint8_t& out) {
        if (left() < 1) return false;
        out = bytes_[pos_++];
        return true;
    }
    bool text(uint32_t length, std::string& out) {
        if (left() < length) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return true;
    }
    // Cannot wrap below zero, because the reads move pos_ only after checking that enough bytes
    // remain.
    size_t left() const { return bytes_.size() - pos_; }
    size_t position() const { return pos_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Answers false so that a caller can report and return in one statement.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool readLengthAndText(Reader& in, const char* what, std::string& out, std::string* error) {
    uint32_t length = 0;
    if (!in.u32(length)) return fail(error, std::string("file ends before the ") + what + " length");
    // Tested before text() so that the message can give both numbers; after it text() cannot fail.
    if (length > in.left())
        return fail(error, std::string(what) + " length " + std::to_string(length) + " exceeds the " +
                               std::to_string(in.left()) + " bytes left");
    in.text(length, out);
    return true;
}

}  // namespace

std::optional<FontDescription> parseFontFile(std::span<const uint8_t> bytes, std::string* error) {
    Reader in(bytes);
    FontDescription font;
    std::string fontName;
    if (!readLengthAndText(in, "font name", fontName, error)) return std::nullopt;
    if (!in.u32(font.metric1) || !in.u32(font.metric2)) {
        fail(error, "file ends within the metrics");
        return std::nullopt;
    }
    if (!readLengthAndText(in, "texture name", font.textureName, error)) return std::nullopt;
    // The three values are read to move past them; width and height are tested for zero and not
    // kept.
    uint32_t reserved = 0, width = 0, height = 0;
    if (!in.u32(reserved) || !in.u32(width) || !in.u32(height)) {
        fail(error, "file ends within the page size");
        return std::nullopt;
    }
    if (width == 0) {
        fail(error, "width != 0");
        return std::nullopt;
    }
    if (height == 0) {
        fail(error, "height != 0");
        return std::nullopt;
    }
    uint32_t glyphCount = 0;
    if (!in.u32(glyphCount)) {
        fail(error, "file ends before the glyph count");
        return std::nullopt;
    }
    // A glyph takes 13 bytes, the character and its 12-byte record. Dividing the bytes left avoids
    // the overflow that multiplying the count could cause: with 40 bytes left, 3 glyphs pass and 4
    // are refused.
    if (glyphCount > in.left() / 13) {
        fail(error, "glyph count " + std::to_string(glyphCount) + " exceeds the bytes left");
        return std::nullopt;
    }
    for (uint32_t i = 0; i < glyphCount; ++i) {
        uint8_t c = 0, record[12];
        in.u8(c);
        for (uint8_t& b : record) in.u8(b);
        Glyph g;
        // Bytes 0 and 1 of the record are not kept.
        g.x = record[2];
        g.y = record[3];
        g.width = record[4];
        g.height = record[5];
        g.advance = record[6];
        g.xOffset = static_cast<int8_t>(record[7]);
        g.flags = uint32_t(record[8]) | uint32_t(record[9]) << 8 | uint32_t(record[10]) << 16 | uint32_t(record[11]) << 24;
        // The key is signed: byte 233 is stored under -23, and SpriteFont::Load casts it back.
        font.glyphs[static_cast<int8_t>(c)] = g;
    }
    uint32_t kerningCount = 0;
    if (!in.u32(kerningCount)) {
        fail(error, "file ends before the kerning count");
        return std::nullopt;
    }
    // A pair takes 3 bytes. Bytes after the last pair are ignored.
    if (kerningCount > in.left() / 3) {
        fail(error, "kerning count " + std::to_string(kerningCount) + " exceeds the bytes left");
        return std::nullopt;
    }
    for (uint32_t i = 0; i < kerningCount; ++i) {
        uint8_t first = 0, second = 0, amount = 0;
        in.u8(first);
        in.u8(second);
        in.u8(amount);
        font.kerning[static_cast<int8_t>(first)][static_cast<int8_t>(second)] = static_cast<int8_t>(amount);
    }
    return font;
}
