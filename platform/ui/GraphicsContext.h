#pragma once
// Drawing into a canvas with paths, clipping, images, gradients and text, in the manner of the phone's
// 2D drawing API, through cairo (pixman composites underneath). A view's draw() receives one whose
// coordinates are the view's own.
//
// Paths are filled anti-aliased under the non-zero rule. Curves are flattened to lines of at most a
// quarter pixel's error; strokes have round joins and square-cut ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Picture.h"

namespace gw {

// A width × height buffer of premultiplied pixels, rows top to bottom, transparent at first. Each pixel
// is a 32-bit word 0xAARRGGBB in the machine's byte order (cairo's ARGB32), rows packed without gaps.
// The memory is taken when first written (a view that draws nothing costs nothing).
class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    bool isAllocated() const { return !pixels_.empty(); }
    // The pixel words, taken (all transparent) at the first call.
    uint32_t* words();
    // Null until something has been written.
    const uint32_t* words() const { return isAllocated() ? pixels_.data() : nullptr; }
    // The pixels as premultiplied RGBA bytes; all transparent when nothing has been written yet.
    std::vector<uint8_t> copyPixels() const;
    void clear(Color c);
    // Straight (not premultiplied) RGBA of one pixel, for tests.
    Color colorAt(int x, int y) const;
    // Writes the canvas as a PNG file (straight alpha). Answers false and fills `error` on failure.
    bool writePNG(const std::string& path, std::string* error = nullptr) const;

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// What a recording context (below) takes down of the drawing done through it: a fingerprint of every
// operation with its arguments and the state it used, and the pictures it drew, kept alive so that
// their identity stays theirs while the fingerprint is kept.
struct DrawingRecord {
    uint64_t fingerprint = 14695981039346656037ull;  // FNV-1a over the operations
    std::vector<Ref<Picture>> pictures;
    // False once something was drawn whose pixels the record cannot vouch for (a canvas of pixels).
    bool complete = true;
    // Whether anything was drawn (clipping alone draws nothing).
    bool drawsSomething = false;

    void add(const void* bytes, size_t size);
    template <typename T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
    void add(std::string_view text) {
        add(text.size());
        add(text.data(), text.size());
    }
};

class GraphicsContext {
public:
    // Draws into `canvas` (which must outlive the context). `base` maps user space to canvas pixels.
    explicit GraphicsContext(Canvas& canvas, const AffineTransform& base = {});
    // A context that draws nothing but takes every operation down in `record` (which must outlive
    // it), as if drawing into a canvas of `deviceSize` pixels: two drawings with the same record give
    // the same pixels. State and queries (ctm, alpha, the path) behave as when drawing.
    GraphicsContext(DrawingRecord& record, Size deviceSize, const AffineTransform& base = {});
    // The record of a recording context; null for one that draws.
    DrawingRecord* record() const;
    ~GraphicsContext();

    // State: transform, clip, alpha, colours, line width and shadow are saved and restored together.
    void save();
    void restore();
    const AffineTransform& ctm() const;
    void concat(const AffineTransform& t);
    void translate(double x, double y) { concat(AffineTransform::translation(x, y)); }
    void rotate(double radians) { concat(AffineTransform::rotation(radians)); }
    void scale(double sx, double sy) { concat(AffineTransform::scale(sx, sy)); }
    // The alpha every drawing is multiplied by (0…1).
    void setAlpha(double alpha);
    double alpha() const;
    void setFillColor(Color c);
    void setStrokeColor(Color c);
    void setLineWidth(double w);
    // Drawings that follow also draw their shadow, `offset` away in user space, in `color`. `blur` is
    // approximated by a softer, larger copy. A clear colour turns shadows off.
    void setShadow(Point offset, double blur, Color color);

    // The current path, in user space at the time of each call.
    void beginPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // An arc around (cx, cy) from `start` to `end` radians; `clockwise` as seen on screen (y down).
    void addArc(double cx, double cy, double radius, double start, double end, bool clockwise);
    // A line to the tangent point and an arc of `radius` joining the lines (x0,y0)→(x1,y1)→(x2,y2).
    void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
    void closePath();
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addEllipseInRect(const Rect& r);
    bool isPathEmpty() const;

    // Fills, strokes or clips with the current path, then forgets it.
    void fillPath();
    void strokePath();
    void fillAndStrokePath();
    // Intersects the clip with the path's inside.
    void clip();
    void clipToRect(const Rect& r);

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    // Makes the rectangle transparent (ignoring alpha and shadow).
    void clearRect(const Rect& r);
    // Fills the clip with a gradient along start → end; `stops` are (location 0…1, colour) in order.
    void drawLinearGradient(const std::vector<std::pair<double, Color>>& stops, Point start, Point end);
    // Blends `source` (premultiplied) with its top-left at device pixel (x, y), through the clip and
    // the alpha; the transform is not used.
    void drawCanvas(const Canvas& source, int x, int y);
    // The canvas's size in pixels.
    Size deviceSize() const;
    // Draws `image` into `dest`, stretching the middle of a stretchable image and keeping its caps.
    void drawImage(const Picture& image, const Rect& dest);
    // One line of text with its top-left at `origin` (the baseline lies `font.ascender()` lower).
    void drawTextLine(std::string_view text, const Font& font, Point origin, Color color);
    // Wrapped text inside `rect`, aligned horizontally; lines beyond the rectangle's height are not
    // drawn. Answers the height used.
    double drawText(std::string_view text, const Font& font, const Rect& rect, TextAlignment align, Color color,
                    int maxLines = 0);

private:
    struct State;
    struct Impl;
    Impl* impl_;
};

}  // namespace gw
