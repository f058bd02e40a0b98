/*
 * Draws shapes, pictures, gradients and text through cairo into a canvas of premultiplied ARGB
 * words, or, when given a record, folds each operation into a fingerprint instead. Path points go
 * to device space as they are added, and painting or clipping with the path empties it. A drawing
 * call offers itself to the record first and touches cairo only when there is none. Save and
 * restore keep the context's own state and cairo's clip in step. An error in a cairo context stays
 * for good, so non-finite or singular geometry is turned away beforehand.
 */
#include "platform/ui/GraphicsContext.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace gw {

// Canvas ------------------------------------------------------------------------------------------

namespace {

// A premultiplied ARGB word from the bytes r, g, b, a.
inline uint32_t argbWord(const uint8_t* rgba) {
    // The bytes 1, 2, 3, 4 give 0x04010203: alpha on top, then red, green and blue, which is
    // cairo's ARGB32 word whatever the byte order of the machine.
    return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
}

// The reverse of argbWord: the colour stays premultiplied.
inline void rgbaBytes(uint32_t w, uint8_t* out) {
    out[0] = uint8_t(w >> 16);
    out[1] = uint8_t(w >> 8);
    out[2] = uint8_t(w);
    out[3] = uint8_t(w >> 24);
}

}  // namespace

// At least one pixel each way, so the sizes and strides worked out from it are never zero. No
// pixels are allocated yet.
Canvas::Canvas(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

// Allocates on first use, with zero words, which are transparent. Until then the canvas counts as
// clear and costs no pixel memory.
uint32_t* Canvas::words() {
    if (pixels_.empty()) pixels_.assign(size_t(width_) * height_, 0);
    return pixels_.data();
}

// Gives premultiplied r, g, b, a bytes, row by row from the top. A canvas without pixels gives
// zeros of the full size, so callers need no special case.
std::vector<uint8_t> Canvas::copyPixels() const {
    std::vector<uint8_t> out(size_t(width_) * height_ * 4, 0);
    if (isAllocated())
        for (size_t i = 0; i < pixels_.size(); ++i) rgbaBytes(pixels_[i], &out[i * 4]);
    return out;
}

// Premultiplies before rounding: red 1 at alpha 0.5 gives q(0.5) = 128 for both red and alpha, the
// word 0x80800000. Components outside 0 to 1 are clamped after the multiplication.
void Canvas::clear(Color c) {
    auto q = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    uint8_t px[4] = {q(c.r * c.a), q(c.g * c.a), q(c.b * c.a), q(c.a)};
    uint32_t w = argbWord(px);
    if (w == 0 && !isAllocated()) return;  // already clear
    words();
    if (w == 0) std::memset(pixels_.data(), 0, pixels_.size() * sizeof(uint32_t));
    else std::fill(pixels_.begin(), pixels_.end(), w);
}

// Divides the alpha back out, so 0x80800000 reads as red 1 at alpha 128/255. Points outside the
// canvas, and fully transparent pixels, read as clear, which also keeps the division away from
// zero.
Color Canvas::colorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !isAllocated()) return Color::clear();
    uint8_t p[4];
    rgbaBytes(pixels_[size_t(y) * width_ + x], p);
    double a = p[3] / 255.0;
    if (a <= 0) return Color::clear();
    return {p[0] / 255.0 / a, p[1] / 255.0 / a, p[2] / 255.0 / a, a};
}

bool Canvas::writePNG(const std::string& path, std::string* error) const {
    // PNG stores straight alpha, so the premultiplied copy is converted in place before it is
    // written.
    std::vector<uint8_t> straight = copyPixels();
    for (size_t i = 0; i < straight.size(); i += 4) {
        unsigned a = straight[i + 3];
        // Adding a / 2 rounds to nearest: 64 at alpha 128 becomes (16320 + 64) / 128 = 128. The
        // limit of 255 catches a component larger than its alpha, which would otherwise wrap round
        // in a byte.
        for (int k = 0; k < 3; ++k) straight[i + k] = a ? uint8_t(std::min(255u, (straight[i + k] * 255u + a / 2) / a)) : 0;
    }
    png_image png;
    // libpng wants the structure zeroed and its version set before the call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = unsigned(width_);
    png.height = unsigned(height_);
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, as copyPixels makes them. On failure libpng
    // leaves its reason in png.message.
    if (!png_image_write_to_file(&png, path.c_str(), 0, straight.data(), 0, nullptr)) {
        if (error) *error = "cannot write \"" + path + "\": " + png.message;
        return false;
    }
    return true;
}

// Drawing -----------------------------------------------------------------------------------------

namespace {

using Polygon = std::vector<Point>;

// The closed flag matters to stroking, which joins the last point to the first, and to lineTo,
// which does not extend a closed subpath. Filling closes each shape anyway.
struct Subpath {
    Polygon points;  // device space
    bool closed = false;
};

// Cairo counts references: this drops one, and the surface lives on while a context or pattern
// still uses it.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
// Drops one reference, as for surfaces; a pattern set as a context's source stays alive until that
// source is replaced.
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// A cairo surface over pixels kept elsewhere (never written through it).
Surface wrap(const uint32_t* words, cairo_format_t format, int width, int height, int stride) {
    // Cairo copies nothing here, so the pixels must outlive each reference to the surface. That is
    // why the drawing calls that make such a surface their source replace the source before they
    // return. The stride is in bytes.
    return Surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(words)),
                                                       format, width, height, stride));
}

// Fills the current path with the current source, faded to `alpha` when that is below 1.
void fillWithAlpha(cairo_t* cr, double alpha) {
    if (alpha >= 1) {
        cairo_fill(cr);
        return;
    }
    // Cairo's fill takes no alpha of its own, so the path becomes a clip and the source is painted
    // through it. The save and restore confine that clip to this one fill. Both branches use up
    // the path.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Both sides list the two columns and then the translation, so the values go across in the same
// order.
cairo_matrix_t toCairo(const AffineTransform& m) {
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return out;
}

// The part of `poly` inside the box [x0, x1] × [y0, y1] (the box is convex, so what lies inside keeps
// its winding). Cairo keeps coordinates in 24.8 fixed point: shapes reaching far beyond the canvas are
// cut to a margin around it first.
Polygon clipToBox(const Polygon& poly, double x0, double y0, double x1, double y1) {
    Polygon out = poly, in;
    // One pass per side of the box, each working on the result of the last. It walks the edges,
    // keeps the inside points and adds a crossing where an edge changes sides. Such an edge has
    // ends that differ in the coordinate being cut, so the division in cross never meets zero. A
    // polygon cut away entirely passes through the remaining cuts empty.
    auto cut = [&](auto inside, auto cross) {
        in.swap(out);
        out.clear();
        for (size_t i = 0; i < in.size(); ++i) {
            const Point& a = in[i];
            const Point& b = in[(i + 1) % in.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
    };
    // The edge from (-100, 0) to (100, 50) cut at x = -64 crosses at y = 50 * 36 / 200 = 9.
    auto atX = [](double x) {
        return [x](const Point& a, const Point& b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](const Point& a, const Point& b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    cut([&](const Point& p) { return p.x >= x0; }, atX(x0));
    cut([&](const Point& p) { return p.x <= x1; }, atX(x1));
    cut([&](const Point& p) { return p.y >= y0; }, atY(y0));
    cut([&](const Point& p) { return p.y <= y1; }, atY(y1));
    return out;
}

// Whether cairo takes `m` (finite and invertible); one it refuses would stop the context for good.
bool usable(const AffineTransform& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        if (!std::isfinite(v)) return false;
    return m.isInvertible();
}

// Must be asked before clipToBox: an infinite point would make its crossing infinity over
// infinity, which is NaN, and that would go on to cairo.
bool finite(const std::vector<Polygon>& polys) {
    for (const auto& p : polys)
        for (const auto& q : p)
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    return true;
}

}  // namespace

// What save copies and restore puts back. The path is not part of it, so a path being built
// survives a restore. The clip is kept by cairo alone.
struct GraphicsContext::State {
    AffineTransform ctm;
    double alpha = 1;
    Color fill = Color::black(), stroke = Color::black();
    double lineWidth = 1;
    Point shadowOffset;
    Color shadowColor = Color::clear();
};

// Works in one of two modes, settled by the constructor: cr is set when drawing, record when
// recording, and the other stays null. Code that uses cr must therefore come after the check for a
// record.
struct GraphicsContext::Impl {
    Size device;
    cairo_t* cr = nullptr;             // drawing: the canvas's context
    DrawingRecord* record = nullptr;   // recording: what is taken down instead of drawn
    State state;
    std::vector<State> stack;
    // Already in device space, so a later change of the transform does not move points added
    // before it.
    std::vector<Subpath> path;
    // The last point as the caller gave it, in user space, because addArcToPoint does its geometry
    // there. It counts only while hasCurrent is true.
    Point userCurrent;
    bool hasCurrent = false;

    explicit Impl(Canvas& c) : device{double(c.width()), double(c.height())} {
        // Asking for the words allocates the canvas. Cairo then draws straight into them, so the
        // canvas must outlive this context.
        Surface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(c.words()), CAIRO_FORMAT_ARGB32,
                                                            c.width(), c.height(), c.width() * 4));
        cr = cairo_create(surface.get());  // holds the surface
    }
    // Nothing but the size is known of the target; no cairo context is made.
    Impl(DrawingRecord& r, Size size) : device(size), record(&r) {}
    ~Impl() {
        if (cr) cairo_destroy(cr);
    }

    // Takes down operation `op` with the state every drawing depends on; false when drawing.
    bool recorded(char op) {
        // The full state goes in with each operation, so the setters and concat record nothing
        // themselves, and a setting that no drawing uses leaves no trace.
        if (!record) return false;
        record->add(op);
        // A clip alone puts nothing on the canvas, so it does not count as drawing.
        if (op != 'c' && op != 'C') record->drawsSomething = true;
        const AffineTransform& m = state.ctm;
        for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty, state.alpha, state.lineWidth, state.shadowOffset.x, state.shadowOffset.y})
            record->add(v);
        for (const Color& c : {state.fill, state.stroke, state.shadowColor})
            for (double v : {c.r, c.g, c.b, c.a}) record->add(v);
        return true;
    }
    // Takes down the current path (device points).
    void recordPath() {
        // Counts go in ahead of the points, so that one subpath of four points differs from two
        // subpaths of two with the same coordinates.
        record->add(path.size());
        for (const Subpath& p : path) {
            record->add(p.closed);
            record->add(p.points.size());
            for (const Point& q : p.points) {
                record->add(q.x);
                record->add(q.y);
            }
        }
    }
    // The rectangle goes in as given, in user space; the transform recorded with the operation
    // fixes where it lands.
    void recordRect(const Rect& r) {
        for (double v : {r.x(), r.y(), r.width(), r.height()}) record->add(v);
    }

    Point dev(Point p) const { return state.ctm.apply(p); }
    // Segments for an arc of `radius` user units over `sweep` radians: at most a quarter pixel off.
    double segmentsFor(double radius, double sweep) const {
        // The square root of the determinant is the mean scale of the transform, so scaling by 4
        // across and 1 down counts as 2.
        double scale = std::max(1e-6, std::sqrt(std::fabs(state.ctm.a * state.ctm.d - state.ctm.b * state.ctm.c)));
        double r = radius * scale;
        // A chord over the angle step leaves its arc by r * (1 - cos(step / 2)); setting that to
        // 0.25 gives this step. At r = 10 it is about 0.448, so a quarter turn takes 4 segments.
        // Radii up to a quarter pixel use quarter turns, and the floor of 1e-3 below keeps a full
        // turn to 6284 segments.
        double step = r > 0.25 ? 2 * std::acos(std::max(-1.0, 1 - 0.25 / r)) : M_PI / 2;
        return std::max(1.0, std::ceil(std::fabs(sweep) / std::max(step, 1e-3)));
    }

    // Subpaths of fewer than three points enclose no area and are left out. Open ones are
    // included, since filling closes them.
    std::vector<Polygon> fillPolygons() const {
        std::vector<Polygon> out;
        for (const auto& s : path)
            if (s.points.size() >= 3) out.push_back(s.points);
        return out;
    }

    // The corners run round the edge in order, so the outline holds under a turned or skewed
    // transform. Negative sizes are read by their smaller and larger edges.
    Polygon rectPolygon(const Rect& r) const {
        return {dev({r.minX(), r.minY()}), dev({r.maxX(), r.minY()}), dev({r.maxX(), r.maxY()}), dev({r.minX(), r.maxY()})};
    }

    // Cairo takes straight colour and premultiplies it itself. The context's alpha is multiplied
    // in here.
    void setSource(Color c, double alpha) const { cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0) * alpha); }

    // Lays device polygons, moved by (dx, dy), into cairo's path (non-zero winding).
    void tracePolygons(const std::vector<Polygon>& polys, double dx = 0, double dy = 0) const {
        constexpr double kMargin = 64;
        // The points are already device pixels. This replaces whatever matrix was set before, so a
        // caller that needs user space for its source must set that source first.
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        for (const auto& original : polys) {
            Polygon p = original;
            // Moved before the cut, so that a shape off the canvas can still cast a shadow onto
            // it.
            for (Point& q : p) q = {q.x + dx, q.y + dy};
            p = clipToBox(p, -kMargin, -kMargin, device.width + kMargin, device.height + kMargin);
            // A polygon wholly outside the box leaves nothing. When none remain, the path is
            // empty: a fill then paints nothing and a clip shuts everything out.
            if (p.size() < 3) continue;
            cairo_move_to(cr, p[0].x, p[0].y);
            for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].x, p[i].y);
            cairo_close_path(cr);
        }
    }

    // The shadow's offset in device space.
    Size shadowShift() const { return state.ctm.applyToSize({state.shadowOffset.x, state.shadowOffset.y}); }

    // Fills device polygons with `color`, its shadow first when shadows are on.
    void fill(const std::vector<Polygon>& polys, Color color, bool shadow = true) const {
        // Non-finite points drop the whole drawing, not just the polygon that holds them.
        if (polys.empty() || state.alpha <= 0 || !finite(polys)) return;
        if (shadow && !state.shadowColor.isClear()) {
            Size off = shadowShift();
            // The shadow is the same outline in the shadow colour, moved and with hard edges. It
            // goes down first so that the shape covers it.
            tracePolygons(polys, off.width, off.height);
            setSource(state.shadowColor, state.alpha);
            cairo_fill(cr);
        }
        // All polygons go into one fill, so where they overlap a translucent colour is laid down
        // once.
        tracePolygons(polys);
        setSource(color, state.alpha);
        cairo_fill(cr);
    }

    // Strokes the path: its width in user space, round joins, the ends cut square.
    void stroke(bool shadow = true) const {
        // The points must be taken back to user space below, which needs an invertible transform;
        // inverted() would quietly give the identity instead.
        if (path.empty() || state.alpha <= 0 || !std::isfinite(state.lineWidth) || state.lineWidth <= 0 || !usable(state.ctm)) return;
        for (const auto& s : path)
            for (const auto& q : s.points)
                if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
        // Cairo shapes the pen by the matrix in force. The device points are therefore mapped back
        // and drawn under the ctm, so that an uneven scale makes the line uneven too.
        AffineTransform inv = state.ctm.inverted();
        auto trace = [&](double dx, double dy) {
            AffineTransform m = state.ctm;
            // Added to the translation, which applies last, so the shift is in device pixels
            // whatever the scale or turn.
            m.tx += dx;
            m.ty += dy;
            cairo_matrix_t cm = toCairo(m);
            cairo_set_matrix(cr, &cm);
            cairo_new_path(cr);
            for (const auto& s : path) {
                // A lone point has no length and leaves no mark.
                if (s.points.size() < 2) continue;
                Point p = inv.apply(s.points[0]);
                cairo_move_to(cr, p.x, p.y);
                for (size_t i = 1; i < s.points.size(); ++i) {
                    p = inv.apply(s.points[i]);
                    cairo_line_to(cr, p.x, p.y);
                }
                if (s.closed) cairo_close_path(cr);
            }
            cairo_set_line_width(cr, state.lineWidth);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        };
        if (shadow && !state.shadowColor.isClear()) {
            Size off = shadowShift();
            trace(off.width, off.height);
            setSource(state.shadowColor, state.alpha);
            cairo_stroke(cr);
        }
        trace(0, 0);
        setSource(state.stroke, state.alpha);
        cairo_stroke(cr);
    }

    void intersectClip(const std::vector<Polygon>& polys) const {
        // A shape that cannot be placed shuts out all later drawing, through an empty rectangle,
        // rather than leaving the clip as wide as it was.
        if (!finite(polys)) {
            cairo_identity_matrix(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 0, 0, 0);
            cairo_clip(cr);
            return;
        }
        // Cairo can only narrow a clip; it widens again when a matching restore brings back the
        // saved one.
        tracePolygons(polys);
        cairo_clip(cr);
    }
};

GraphicsContext::GraphicsContext(Canvas& canvas, const AffineTransform& base) : impl_(new Impl(canvas)) {
    // The base maps user space to device pixels. It is set beneath the stack, so no restore goes
    // back past it.
    impl_->state.ctm = base;
}

GraphicsContext::GraphicsContext(DrawingRecord& record, Size deviceSize, const AffineTransform& base)
    : impl_(new Impl(record, deviceSize)) {
    impl_->state.ctm = base;
}

DrawingRecord* GraphicsContext::record() const { return impl_->record; }

void DrawingRecord::add(const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    // Each byte is mixed into the running value before the multiplication, so the order of the
    // bytes counts as well as their values. The bytes themselves are not kept.
    for (size_t i = 0; i < size; ++i) {
        fingerprint ^= p[i];
        fingerprint *= 1099511628211ull;
    }
}

GraphicsContext::~GraphicsContext() { delete impl_; }

// Cairo's own save is needed for the clip, the stack for the rest of the state. The two must
// always be pushed and popped together.
void GraphicsContext::save() {
    if (impl_->record) impl_->record->add('s');
    if (impl_->cr) cairo_save(impl_->cr);
    impl_->stack.push_back(impl_->state);
}
void GraphicsContext::restore() {
    // A restore without a save is ignored. Passed on, it would put the cairo context into its
    // lasting error state.
    if (impl_->stack.empty()) return;
    if (impl_->record) impl_->record->add('r');
    if (impl_->cr) cairo_restore(impl_->cr);
    impl_->state = impl_->stack.back();
    impl_->stack.pop_back();
}
const AffineTransform& GraphicsContext::ctm() const { return impl_->state.ctm; }
// The new transform applies first and the old one after it. With a scale of 2 in force, moving by
// (10, 0) takes the point (1, 0) to (11, 0) and then to (22, 0).
void GraphicsContext::concat(const AffineTransform& t) { impl_->state.ctm = t.concat(impl_->state.ctm); }
void GraphicsContext::setAlpha(double a) { impl_->state.alpha = std::clamp(a, 0.0, 1.0); }
double GraphicsContext::alpha() const { return impl_->state.alpha; }
void GraphicsContext::setFillColor(Color c) { impl_->state.fill = c; }
void GraphicsContext::setStrokeColor(Color c) { impl_->state.stroke = c; }
void GraphicsContext::setLineWidth(double w) { impl_->state.lineWidth = std::max(0.0, w); }
void GraphicsContext::setShadow(Point offset, double, Color color) {
    impl_->state.shadowOffset = offset;
    impl_->state.shadowColor = color;
}

// Paths -------------------------------------------------------------------------------------------

void GraphicsContext::beginPath() {
    impl_->path.clear();
    impl_->hasCurrent = false;
}

void GraphicsContext::moveTo(double x, double y) {
    impl_->path.push_back({{impl_->dev({x, y})}, false});
    impl_->userCurrent = {x, y};
    impl_->hasCurrent = true;
}

void GraphicsContext::lineTo(double x, double y) {
    // Without a current point, or after a closed subpath, the line has nowhere to start from, so
    // its end opens a new subpath.
    if (!impl_->hasCurrent || impl_->path.empty() || impl_->path.back().closed) {
        moveTo(x, y);
        return;
    }
    impl_->path.back().points.push_back(impl_->dev({x, y}));
    impl_->userCurrent = {x, y};
}

void GraphicsContext::addArc(double cx, double cy, double r, double start, double end, bool clockwise) {
    // The sweep's sign is the direction. Clockwise from 0 to -π/2 becomes 3π/2, the long way
    // round, because the loops below add or take whole turns until the sign fits.
    double sweep = end - start;
    // Positive angles turn clockwise on screen.
    if (clockwise) {
        while (sweep < 0) sweep += 2 * M_PI;
    } else {
        while (sweep > 0) sweep -= 2 * M_PI;
    }
    // Angles a full turn or more apart mean one whole circle. Without this, 0 to 2π anticlockwise
    // would be wound back to a sweep of 0 and draw nothing.
    if (std::fabs(end - start) >= 2 * M_PI) sweep = clockwise ? 2 * M_PI : -2 * M_PI;
    int n = int(impl_->segmentsFor(r, sweep));
    // n segments need n + 1 points, both ends included. The first lineTo joins the arc to the
    // current point, or starts a subpath when there is none.
    for (int i = 0; i <= n; ++i) {
        double t = start + sweep * i / n;
        double x = cx + r * std::cos(t), y = cy + r * std::sin(t);
        lineTo(x, y);
    }
}

void GraphicsContext::addArcToPoint(double x1, double y1, double x2, double y2, double r) {
    // With no current point the start falls on the corner itself, so the length la is 0 and the
    // call comes down to a plain lineTo there.
    Point p0 = impl_->hasCurrent ? impl_->userCurrent : Point{x1, y1};
    double ax = p0.x - x1, ay = p0.y - y1, bx = x2 - x1, by = y2 - y1;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la <= 0 || lb <= 0 || r <= 0) {
        lineTo(x1, y1);
        return;
    }
    // From here a and b are unit vectors from the corner, back to the current point and on to the
    // second point. Only the direction of that second point matters, not its distance.
    ax /= la, ay /= la, bx /= lb, by /= lb;
    double cosT = std::clamp(ax * bx + ay * by, -1.0, 1.0);
    double theta = std::acos(cosT);
    // Near 0 the path doubles back and the tangent distance would grow without bound; near π it
    // runs straight on and the bisector has no length. Neither has a corner to round.
    if (theta < 1e-6 || std::fabs(theta - M_PI) < 1e-6) {
        lineTo(x1, y1);
        return;
    }
    // Distance from the corner to where the arc touches each side; the centre lies r / sin(θ/2)
    // along the bisector. For a right angle and r = 10 that is 10 along the sides and about 14.14
    // to the centre.
    double d = r / std::tan(theta / 2);
    Point t0{x1 + ax * d, y1 + ay * d}, t1{x1 + bx * d, y1 + by * d};
    double bisx = ax + bx, bisy = ay + by, bl = std::hypot(bisx, bisy);
    double cd = r / std::sin(theta / 2);
    Point c{x1 + bisx / bl * cd, y1 + bisy / bl * cd};
    double s = std::atan2(t0.y - c.y, t0.x - c.x), e = std::atan2(t1.y - c.y, t1.x - c.x);
    // The sign tells which way the path turns. Going up to a top left corner and then right, a =
    // (0, 1) and b = (1, 0) give -1, so the arc runs clockwise from π to -π/2, which addArc makes
    // a quarter turn.
    double cross = ax * by - ay * bx;
    lineTo(t0.x, t0.y);
    addArc(c.x, c.y, r, s, e, cross < 0);
}

void GraphicsContext::closePath() {
    if (!impl_->path.empty()) {
        // Only the last subpath is closed. Dropping the current point makes the next lineTo begin
        // a new one.
        impl_->path.back().closed = true;
        impl_->hasCurrent = false;
    }
}

void GraphicsContext::addRect(const Rect& r) {
    moveTo(r.minX(), r.minY());
    lineTo(r.maxX(), r.minY());
    lineTo(r.maxX(), r.maxY());
    lineTo(r.minX(), r.maxY());
    closePath();
}

void GraphicsContext::addRoundedRect(const Rect& r, double radius) {
    // At most half the shorter side, so that neighbouring corners cannot overlap: a radius of 30
    // on a 100 by 20 rectangle becomes 10.
    radius = std::max(0.0, std::min(radius, std::min(std::fabs(r.width()), std::fabs(r.height())) / 2));
    if (radius <= 0) {
        addRect(r);
        return;
    }
    // From the middle of the left edge, round the corners clockwise (top left first).
    moveTo(r.minX(), r.midY());
    // Each call draws the straight run up to its corner as well as the arc. The midpoints only
    // give the direction of the next edge, and closePath draws the last run back to the start.
    addArcToPoint(r.minX(), r.minY(), r.midX(), r.minY(), radius);
    addArcToPoint(r.maxX(), r.minY(), r.maxX(), r.midY(), radius);
    addArcToPoint(r.maxX(), r.maxY(), r.midX(), r.maxY(), radius);
    addArcToPoint(r.minX(), r.maxY(), r.minX(), r.midY(), radius);
    closePath();
}

void GraphicsContext::addEllipseInRect(const Rect& r) {
    double rx = r.width() / 2, ry = r.height() / 2;
    // The larger half-axis sets the number of points, so the flatter direction is never coarser
    // than needed; 16 is the least, for small ellipses.
    int n = int(std::max(16.0, impl_->segmentsFor(std::max(rx, ry), 2 * M_PI)));
    // Stops short of the full turn, because closePath draws the last segment.
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        double x = r.midX() + rx * std::cos(t), y = r.midY() + ry * std::sin(t);
        if (i == 0) moveTo(x, y);
        else lineTo(x, y);
    }
    closePath();
}

bool GraphicsContext::isPathEmpty() const { return impl_->path.empty(); }

// The path is used up whether it was drawn or recorded, so both modes leave the context ready for
// the next one.
void GraphicsContext::fillPath() {
    if (impl_->recorded('f')) impl_->recordPath();
    else impl_->fill(impl_->fillPolygons(), impl_->state.fill);
    beginPath();
}

void GraphicsContext::strokePath() {
    if (impl_->recorded('k')) impl_->recordPath();
    else impl_->stroke();
    beginPath();
}

void GraphicsContext::fillAndStrokePath() {
    if (impl_->recorded('b')) {
        impl_->recordPath();
    } else {
        // The fill goes first, as half the width of the stroke lies inside the shape and has to
        // stay visible.
        impl_->fill(impl_->fillPolygons(), impl_->state.fill);
        impl_->stroke(false);  // the stroke casts no second shadow
    }
    beginPath();
}

// Narrows the clip to the path. A path that encloses nothing, an empty one included, leaves
// nothing to draw on until the clip is restored.
void GraphicsContext::clip() {
    if (impl_->recorded('c')) impl_->recordPath();
    else impl_->intersectClip(impl_->fillPolygons());
    beginPath();
}

void GraphicsContext::clipToRect(const Rect& r) {
    if (impl_->recorded('C')) return impl_->recordRect(r);
    // Uses a polygon of its own, so unlike clip() it leaves a path being built alone. Under a
    // turned transform the clip is the turned rectangle, not its bounding box.
    impl_->intersectClip({impl_->rectPolygon(r)});
}

void GraphicsContext::fillRect(const Rect& r) {
    if (impl_->recorded('F')) return impl_->recordRect(r);
    // Also leaves the path alone; the context's alpha and shadow apply.
    impl_->fill({impl_->rectPolygon(r)}, impl_->state.fill);
}

void GraphicsContext::strokeRect(const Rect& r) {
    // The rectangle is stroked by way of the shared path, which strokePath empties, so the
    // caller's subpaths are set aside and put back.
    auto saved = impl_->path;
    beginPath();
    addRect(r);
    strokePath();
    impl_->path = saved;
}

void GraphicsContext::clearRect(const Rect& r) {
    if (impl_->recorded('X')) return impl_->recordRect(r);
    std::vector<Polygon> polys{impl_->rectPolygon(r)};
    if (!finite(polys)) return;
    cairo_t* cr = impl_->cr;
    impl_->tracePolygons(polys);
    // This operator makes the covered pixels transparent whatever the source colour, so the fill
    // colour, alpha and shadow play no part. It stays set in the cairo context, so it must go back
    // to the normal one before anything else is drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void GraphicsContext::drawLinearGradient(const std::vector<std::pair<double, Color>>& stops, Point start, Point end) {
    // Tested ahead of the record, so a gradient without stops is not recorded as drawing.
    if (stops.empty()) return;
    if (impl_->recorded('G')) {
        for (const auto& [at, c] : stops)
            for (double v : {at, c.r, c.g, c.b, c.a}) impl_->record->add(v);
        for (double v : {start.x, start.y, end.x, end.y}) impl_->record->add(v);
        return;
    }
    cairo_t* cr = impl_->cr;
    // The gradient's line is given in user space, so cairo must be able to invert the transform.
    if (impl_->state.alpha <= 0 || !usable(impl_->state.ctm)) return;
    for (double v : {start.x, start.y, end.x, end.y})
        if (!std::isfinite(v)) return;
    cairo_matrix_t m = toCairo(impl_->state.ctm);
    cairo_set_matrix(cr, &m);
    cairo_new_path(cr);
    if (start.x == end.x && start.y == end.y) {
        // No direction: every point lies at the start.
        impl_->setSource(stops.front().second, 1);
        // The context's alpha comes in here, which is why the source above was set with 1; giving
        // it in both places would fade the colour twice.
        cairo_paint_with_alpha(cr, impl_->state.alpha);
        return;
    }
    Pattern gradient(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
    for (const auto& [at, c] : stops)
        cairo_pattern_add_color_stop_rgba(gradient.get(), std::clamp(at, 0.0, 1.0), c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0));
    // Nothing is drawn beyond the two ends.
    cairo_pattern_set_extend(gradient.get(), CAIRO_EXTEND_NONE);
    // Cairo ties a source to the matrix in force at this moment, so the matrix had to be set
    // first.
    cairo_set_source(cr, gradient.get());
    // Paints everything inside the clip, so a caller shapes the gradient by clipping beforehand.
    cairo_paint_with_alpha(cr, impl_->state.alpha);
}

Size GraphicsContext::deviceSize() const { return impl_->device; }

// Places the source pixel for pixel at device position (ox, oy): the transform is not used, while
// the clip and the context's alpha are.
void GraphicsContext::drawCanvas(const Canvas& source, int ox, int oy) {
    if (impl_->recorded('D')) {
        // A recording's layers are recorded into the same record and hold no pixels: only where they
        // land counts. Pixels from elsewhere are beyond the record.
        if (source.isAllocated()) impl_->record->complete = false;
        for (int v : {ox, oy, source.width(), source.height()}) impl_->record->add(v);
        return;
    }
    // A canvas that was never allocated is transparent, so there is nothing to draw.
    if (!source.isAllocated() || impl_->state.alpha <= 0) return;
    cairo_t* cr = impl_->cr;
    Surface s = wrap(source.words(), CAIRO_FORMAT_ARGB32, source.width(), source.height(), source.width() * 4);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_set_source_surface(cr, s.get(), ox, oy);
    cairo_rectangle(cr, ox, oy, source.width(), source.height());
    fillWithAlpha(cr, impl_->state.alpha);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);  // lets go of the surface
}

void GraphicsContext::drawImage(const Picture& image, const Rect& dest) {
    // An empty target is not recorded either.
    if (dest.isEmpty()) return;
    if (impl_->recorded('I')) {
        // A picture is immutable: the one kept alive here is the same pixels for as long as the
        // record lives.
        impl_->record->pictures.emplace_back(const_cast<Picture*>(&image));
        // The address stands for the pixels. While the record holds the picture, no other one can
        // take that address.
        impl_->record->add(&image);
        for (int v : {image.width(), image.height(), image.leftCapWidth(), image.topCapHeight()}) impl_->record->add(v);
        return impl_->recordRect(dest);
    }
    const AffineTransform& ctm = impl_->state.ctm;
    if (impl_->state.alpha <= 0 || !usable(ctm)) return;
    for (double v : {dest.x(), dest.y(), dest.width(), dest.height(), ctm.a, ctm.b, ctm.c, ctm.d, ctm.tx, ctm.ty})
        if (!std::isfinite(v)) return;
    int iw = image.width(), ih = image.height();
    // Slices: [0, L) [L, L+1) [L+1, W) horizontally when stretchable, else the whole picture.
    struct Span {
        // One slice along one axis: s0 to s1 in the picture's pixels, d0 to d1 in user space.
        double s0, s1, d0, d1;
    };
    // Cuts one axis into slices. A cap of 10 on a picture 21 wide, drawn 100 wide, gives 0–10 to
    // 0–10, the single column 10–11 to 10–90, and 11–21 to 90–100. Without a cap, or when the
    // picture cannot hold two caps and a middle column, the whole is stretched.
    auto spans = [](int cap, int size, double d0, double dsize) {
        std::vector<Span> out;
        if (cap <= 0 || size < 2 * cap + 1 || dsize < 2 * cap) {
            if (cap > 0 && size >= 2 * cap + 1 && dsize < 2 * cap) {
                // Too small for both caps: squeeze the caps.
                double half = dsize / 2;
                // Each cap gets half the space and the middle is left out: caps of 10 in a width
                // of 12 are drawn 6 wide each.
                out.push_back({0, double(cap), d0, d0 + half});
                out.push_back({double(size - cap), double(size), d0 + half, d0 + dsize});
                return out;
            }
            out.push_back({0, double(size), d0, d0 + dsize});
            return out;
        }
        int right = size - cap - 1;
        out.push_back({0, double(cap), d0, d0 + cap});
        out.push_back({double(cap), double(cap + 1), d0 + cap, d0 + dsize - right});
        out.push_back({double(cap + 1), double(size), d0 + dsize - right, d0 + dsize});
        return out;
    };
    // The axes are cut independently, so a picture may be stretched in three parts across and in
    // one piece down.
    auto xs = spans(image.leftCapWidth(), iw, dest.x(), dest.width());
    auto ys = spans(image.topCapHeight(), ih, dest.y(), dest.height());
    cairo_t* cr = impl_->cr;
    Surface whole = wrap(image.argbPixels(), CAIRO_FORMAT_ARGB32, iw, ih, iw * 4);
    cairo_matrix_t m = toCairo(ctm);
    for (const Span& sx : xs)
        for (const Span& sy : ys) {
            // A middle slice may have no width, as when caps of 10 fill a target of 20 exactly.
            // The scale below would then divide by zero.
            if (sx.d1 <= sx.d0 || sy.d1 <= sy.d0) continue;
            // Each slice samples only its own texels (its edges are repeated outwards), so that the
            // caps do not bleed into each other.
            bool all = sx.s0 == 0 && sx.s1 == iw && sy.s0 == 0 && sy.s1 == ih;
            Surface part;
            if (!all) part.reset(cairo_surface_create_for_rectangle(whole.get(), sx.s0, sy.s0, sx.s1 - sx.s0, sy.s1 - sy.s0));
            Pattern pattern(cairo_pattern_create_for_surface(all ? whole.get() : part.get()));
            cairo_matrix_t toPicture;
            // A pattern's matrix runs from user space to the picture. The translation added next
            // applies first: for a column stretched over 10–90, x = 50 becomes 40 and then 40/80 =
            // 0.5 of a pixel.
            cairo_matrix_init_scale(&toPicture, (sx.s1 - sx.s0) / (sx.d1 - sx.d0), (sy.s1 - sy.s0) / (sy.d1 - sy.d0));
            cairo_matrix_translate(&toPicture, -sx.d0, -sy.d0);
            cairo_pattern_set_matrix(pattern.get(), &toPicture);
            cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_BILINEAR);
            // Inverting works in place, hence the copy. The test comes before the pattern reaches
            // the context, where its error would stick.
            cairo_matrix_t check = toPicture;
            if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) continue;  // a slice too large to sample
            // The picture is placed in user space; the slice is traced in device pixels.
            cairo_set_matrix(cr, &m);
            // The source keeps the matrix of this moment, so the identity that tracePolygons sets
            // next does not shift the picture.
            cairo_set_source(cr, pattern.get());
            impl_->tracePolygons({impl_->rectPolygon(Rect(sx.d0, sy.d0, sx.d1 - sx.d0, sy.d1 - sy.d0))});
            fillWithAlpha(cr, impl_->state.alpha);
        }
    cairo_set_source_rgba(cr, 0, 0, 0, 0);  // lets go of the picture's pixels
}

void GraphicsContext::drawTextLine(std::string_view text, const Font& font, Point origin, Color color) {
    // Records what decides the look of the line, the text, font, place and colour, without
    // producing any glyphs.
    if (impl_->recorded('T')) {
        DrawingRecord& r = *impl_->record;
        r.add(text);
        r.add(std::string_view(font.family()));
        r.add(font.weight());
        for (double v : {font.pointSize(), origin.x, origin.y, color.r, color.g, color.b, color.a}) r.add(v);
        return;
    }
    const AffineTransform& m = impl_->state.ctm;
    if (impl_->state.alpha <= 0 || color.a <= 0 || !usable(m)) return;
    // Glyphs are asked for at the mean scale of the transform, so that text is rasterised at its
    // device size rather than enlarged afterwards.
    double scale = std::max(1e-6, std::sqrt(std::fabs(m.a * m.d - m.b * m.c)));
    if (!std::isfinite(scale)) return;
    // One glyph pixel is 1/scale user units; its device axes are the ctm's, normalised.
    AffineTransform unit{m.a / scale, m.b / scale, m.c / scale, m.d / scale, 0, 0};
    // With no turn, skew or mirroring, the glyph bitmaps can be laid straight onto the pixel grid
    // without resampling.
    bool upright = unit.b == 0 && unit.c == 0 && unit.a > 0 && unit.d > 0;
    cairo_t* cr = impl_->cr;
    // Set once for the whole line: masking leaves the source in place.
    impl_->setSource(color, impl_->state.alpha);
    // The origin is the top of the line, while glyphs hang from their baseline, one ascender
    // further down.
    double baseline = origin.y + font.ascender();
    font.forEachGlyph(text, scale, [&](const GlyphBitmap& g, double pen) {
        // Glyphs without ink, such as spaces, have no bitmap to draw.
        if (g.width == 0 || g.height == 0) return;
        Point topLeft = m.apply({origin.x + pen, baseline});
        if (!std::isfinite(topLeft.x) || !std::isfinite(topLeft.y)) return;
        // Whole device pixels keep the glyphs sharp.
        Point o{std::round(topLeft.x), std::round(topLeft.y)};
        // The coverage bytes serve only as a mask for the text colour. The stride must be one
        // cairo accepts for this format, a multiple of four bytes.
        Surface mask = wrap(reinterpret_cast<const uint32_t*>(g.coverage.data()), CAIRO_FORMAT_A8, g.width, g.height, g.stride);
        if (upright) {
            cairo_identity_matrix(cr);
            cairo_mask_surface(cr, mask.get(), o.x + g.left, o.y - g.top);
        } else {
            // Applied from left to right: the bitmap's offset from the pen in glyph pixels, then
            // the turn, then the move to the rounded device point. Turning before offsetting would
            // pull the glyphs off their baseline.
            cairo_matrix_t glyphToDevice =
                toCairo(AffineTransform::translation(g.left, -g.top).concat(unit).concat(AffineTransform::translation(o.x, o.y)));
            cairo_set_matrix(cr, &glyphToDevice);
            cairo_mask_surface(cr, mask.get(), 0, 0);
        }
    });
}

// Returns the height of the lines drawn, which may be less than the whole text needs and, for a
// single tall line, more than the rectangle has.
double GraphicsContext::drawText(std::string_view text, const Font& font, const Rect& rect, TextAlignment align,
                                 Color color, int maxLines) {
    auto lines = font.wrap(text, rect.width());
    // Zero or less means no limit. Lines beyond the limit are dropped without any mark.
    if (maxLines > 0 && int(lines.size()) > maxLines) lines.resize(size_t(maxLines));
    double y = rect.y();
    for (const auto& l : lines) {
        // The first line is drawn even if it does not fit. The half point forgives small overruns:
        // in a height of 40, a second line of 20.2 ends at 40.4 and still appears.
        if (y + font.lineHeight() > rect.maxY() + 0.5 && y > rect.y()) break;
        double x = rect.x();
        if (align == TextAlignment::Center) x += std::floor((rect.width() - l.width) / 2);
        if (align == TextAlignment::Right) x += rect.width() - l.width;
        drawTextLine(l.text, font, {x, y}, color);
        y += font.lineHeight();
    }
    return y - rect.y();
}

}  // namespace gw
