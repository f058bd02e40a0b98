#pragma once
// A picture for views (what image views, buttons and sliders show): 8-bit RGBA pixels with
// premultiplied alpha, shared by copies and by the stretchable variants made from it. Immutable once
// made.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/media/Image.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace gw {

class Picture : public Object {
public:
    // Takes `rgba` (width × height × 4 bytes, premultiplied alpha, rows top to bottom). Answers null
    // when the size does not match or is empty.
    static Ref<Picture> withPixels(int width, int height, std::vector<uint8_t> rgba);
    // A width × height picture of one colour.
    static Ref<Picture> filled(int width, int height, Color color);
    // Decodes a PNG or JPEG file. On failure answers null and, when `error` is given, stores a message
    // naming the file; nothing else happens.
    static Ref<Picture> load(const std::string& path, std::string* error = nullptr);
    // Decodes PNG or JPEG bytes already in memory (pictures read ahead, like the intro's frames). On
    // failure answers null and fills `error` when given.
    static Ref<Picture> decode(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // Takes over a decoded picture (premultiplied RGBA); null when it is empty.
    static Ref<Picture> fromImage(Image image);

    // A copy that stretches: the `leftCap` columns on the left and the same number on the right (minus
    // one middle column) keep their width; the middle column is repeated. Likewise rows with `topCap`.
    // A cap of 0 stretches the whole picture in that direction.
    Ref<Picture> stretchable(int leftCap, int topCap) const;
    int leftCapWidth() const { return leftCap_; }
    int topCapHeight() const { return topCap_; }

    // Size in points (one pixel a point).
    Size size() const { return {double(width_), double(height_)}; }
    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t* pixels() const { return pixels_->data(); }
    // The same pixels as 32-bit premultiplied ARGB words in the machine's byte order (what the drawing
    // library composites), made at the first call and kept by the picture and its stretchable copies.
    const uint32_t* argbPixels() const;
    // Premultiplied RGBA of one pixel; (0,0,0,0) outside the picture.
    const uint8_t* pixel(int x, int y) const;

    // The file it came from, empty for made pictures; the test driver shows it.
    const std::string& name() const { return name_; }

private:
    Picture() = default;
    int width_ = 0, height_ = 0;
    int leftCap_ = 0, topCap_ = 0;
    std::shared_ptr<const std::vector<uint8_t>> pixels_;
    // Filled by argbPixels(); shared with the stretchable copies.
    std::shared_ptr<std::vector<uint32_t>> argb_ = std::make_shared<std::vector<uint32_t>>();
    std::string name_;
};

}  // namespace gw
