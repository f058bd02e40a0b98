#pragma once
// A texture atlas: one texture and the named source rectangles of its frames, read from the atlas's
// description file ("<name>.dat" of the bundle):
//
//   int32 count, then per frame: uint32 name length (the name's bytes, its terminating zero
//   included), the name bytes, int32 x, y, width, height. All little-endian.
//
// A frame name that occurs twice refers to the later frame; both rectangles are kept.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/texture/Texture2D.h"
#include "engine/utility/Rectangle.h"

namespace gw {

class SpriteSheet {
public:
    // An empty sheet: no texture, no frames. For tests of the description reader.
    SpriteSheet() = default;
    // Gets `textureName` from the texture cache with the two flags, holds one reference to it, then
    // reads the description `sheetName`. A missing texture or description is logged; the sheet then
    // draws nothing (missing texture) or has no frames.
    SpriteSheet(const std::string& textureName, const std::string& sheetName, bool use4444, bool linear);
    // Gives back the texture reference.
    ~SpriteSheet();
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    // Reads the bundle description `name`. Answers false, logging the reason with the name, when the
    // file is missing or ends inside a record; the records read before the fault are kept.
    bool LoadSpriteSheet(const std::string& name);
    // Reads a description from bytes (the same format). Answers false at the first fault, keeping
    // what was read before it; `error` (may be null) tells where.
    bool Parse(std::span<const uint8_t> bytes, std::string* error);

    // The rectangle of frame `name`; a name the sheet does not hold gives the first frame, and a sheet
    // without frames an all-zero rectangle.
    Rectangle GetSourceRectangle(const std::string& name) const;
    // The rectangle of frame `index`; all zero outside the list.
    Rectangle RectAt(int index) const;
    // The index of frame `name`, or 0 when the sheet does not hold it.
    int IndexOf(const std::string& name) const;

    Texture2D* Texture() const { return texture; }
    size_t FrameCount() const { return rects.size(); }

private:
    Texture2D* texture = nullptr;           // one reference held
    std::map<std::string, int> names;       // frame name -> index into rects
    std::vector<Rectangle> rects;           // texture pixels, in file order
};

}  // namespace gw
