#include "platform/ui/GraphicsContext.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace gw {

// Canvas ------------------------------------------------------------------------------------------

Canvas::Canvas(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

std::vector<uint8_t>& Canvas::pixels() {
    if (pixels_.empty()) pixels_.assign(size_t(width_) * height_ * 4, 0);
    return pixels_;
}

std::vector<uint8_t> Canvas::copyPixels() const {
    return isAllocated() ? pixels_ : std::vector<uint8_t>(size_t(width_) * height_ * 4, 0);
}

void Canvas::clear(Color c) {
    pixels();
    auto q = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    uint8_t px[4] = {q(c.r * c.a), q(c.g * c.a), q(c.b * c.a), q(c.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
}

Color Canvas::colorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !isAllocated()) return Color::clear();
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    double a = p[3] / 255.0;
    if (a <= 0) return Color::clear();
    return {p[0] / 255.0 / a, p[1] / 255.0 / a, p[2] / 255.0 / a, a};
}

bool Canvas::writePNG(const std::string& path, std::string* error) const {
    std::vector<uint8_t> straight = copyPixels();
    for (size_t i = 0; i < straight.size(); i += 4) {
        unsigned a = straight[i + 3];
        for (int k = 0; k < 3; ++k) straight[i + k] = a ? uint8_t(std::min(255u, (straight[i + k] * 255u + a / 2) / a)) : 0;
        straight[i + 3] = uint8_t(a);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = unsigned(width_);
    png.height = unsigned(height_);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, straight.data(), 0, nullptr)) {
        if (error) *error = "cannot write \"" + path + "\": " + png.message;
        return false;
    }
    return true;
}

// Rasterising -------------------------------------------------------------------------------------

namespace {

using Polygon = std::vector<Point>;
// Premultiplied colour of a paint at a device pixel centre.
struct RGBA {
    double r, g, b, a;
};

constexpr int kSub = 4;  // sub-scanlines a pixel row

// v / 255.0 for every byte v, looked up rather than divided a pixel at a time.
const struct ByteToUnit {
    double values[256];
    ByteToUnit() {
        for (int v = 0; v < 256; ++v) values[v] = v / 255.0;
    }
    double operator[](uint8_t v) const { return values[v]; }
} kByteToUnit;

// Lays the premultiplied `s`, drawn at coverage `c` (its alpha times `c` is `sa`), over the pixel at
// `d`. The vector path works two channels at a time and rounds exactly as the plain one does.
inline void blendOver(uint8_t* d, const RGBA& s, double c, [[maybe_unused]] double sa) {
    double k = 1 - sa;
#ifdef __SSE2__
    const __m128d c2 = _mm_set1_pd(c), k2 = _mm_set1_pd(k), full = _mm_set1_pd(255), half = _mm_set1_pd(0.5);
    auto two = [&](double s0, double s1, uint8_t* out) {
        __m128d v = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_set_pd(s1, s0), c2), full),
                               _mm_mul_pd(_mm_set_pd(double(out[1]), double(out[0])), k2));
        __m128i n = _mm_cvttpd_epi32(_mm_add_pd(_mm_min_pd(v, full), half));
        out[0] = uint8_t(_mm_cvtsi128_si32(n));
        out[1] = uint8_t(_mm_cvtsi128_si32(_mm_srli_si128(n, 4)));
    };
    two(s.r, s.g, d);
    two(s.b, s.a, d + 2);
#else
    auto q = [](double v) { return uint8_t(std::min(255.0, v) + 0.5); };
    d[0] = q(s.r * c * 255 + d[0] * k);
    d[1] = q(s.g * c * 255 + d[1] * k);
    d[2] = q(s.b * c * 255 + d[2] * k);
    d[3] = q(sa * 255 + d[3] * k);
#endif
}

// A weighted sum of premultiplied texels, channel by channel; the vector path adds two channels at a
// time and rounds exactly as the plain one does.
struct TexelSum {
#ifdef __SSE2__
    __m128d rg = _mm_setzero_pd(), ba = _mm_setzero_pd();
    void add(const uint8_t* p, double wgt) {
        __m128d w = _mm_set1_pd(wgt);
        rg = _mm_add_pd(rg, _mm_mul_pd(_mm_set_pd(kByteToUnit[p[1]], kByteToUnit[p[0]]), w));
        ba = _mm_add_pd(ba, _mm_mul_pd(_mm_set_pd(kByteToUnit[p[3]], kByteToUnit[p[2]]), w));
    }
    RGBA result() const {
        RGBA out;
        _mm_storel_pd(&out.r, rg);
        _mm_storeh_pd(&out.g, rg);
        _mm_storel_pd(&out.b, ba);
        _mm_storeh_pd(&out.a, ba);
        return out;
    }
#else
    RGBA sum{0, 0, 0, 0};
    void add(const uint8_t* p, double wgt) {
        sum.r += kByteToUnit[p[0]] * wgt;
        sum.g += kByteToUnit[p[1]] * wgt;
        sum.b += kByteToUnit[p[2]] * wgt;
        sum.a += kByteToUnit[p[3]] * wgt;
    }
    RGBA result() const { return sum; }
#endif
};

// Calls `row(y, x0, x1, coverage)` for each pixel row the polygons touch, with the coverage of pixels
// x0 … x1 − 1 (non-zero winding, anti-aliased).
template <typename RowFn>
void rasterize(const std::vector<Polygon>& polys, int width, int height, RowFn&& row) {
    double minY = 1e30, maxY = -1e30;
    for (const auto& p : polys)
        for (const auto& q : p) {
            // A shape with a point at infinity or NaN (a view given a nonsense frame) draws nothing.
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
    if (minY > maxY) return;
    minY = std::clamp(minY, 0.0, double(height));
    maxY = std::clamp(maxY, 0.0, double(height));
    int y0 = int(std::floor(minY)), y1 = int(std::ceil(maxY));
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    for (const auto& p : polys) {
        for (size_t i = 0; i < p.size(); ++i) {
            Point a = p[i], b = p[(i + 1) % p.size()];
            if (a.y == b.y) continue;
            if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, 1});
            else edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    std::vector<float> acc(size_t(width) + 2, 0.f);
    std::vector<std::pair<double, int>> xs;
    for (int y = y0; y < y1; ++y) {
        int lo = width, hi = -1;
        for (int s = 0; s < kSub; ++s) {
            double sy = y + (s + 0.5) / kSub;
            xs.clear();
            for (const Edge& e : edges)
                if (sy >= e.y0 && sy < e.y1) xs.push_back({e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
            if (xs.empty()) continue;
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].second;
                if (wind == 0) continue;
                double a = std::max(0.0, xs[i].first), b = std::min(double(width), xs[i + 1].first);
                if (b <= a) continue;
                int ia = int(std::floor(a)), ib = int(std::floor(b));
                const float w = 1.f / kSub;
                if (ia == ib) {
                    acc[size_t(ia)] += float(b - a) * w;
                } else {
                    acc[size_t(ia)] += float(ia + 1 - a) * w;
                    for (int k = ia + 1; k < ib; ++k) acc[size_t(k)] += w;
                    if (ib < width) acc[size_t(ib)] += float(b - ib) * w;
                }
                lo = std::min(lo, ia);
                hi = std::max(hi, std::min(ib, width - 1));
            }
        }
        if (hi >= lo) {
            row(y, lo, hi + 1, acc.data());
            std::fill(acc.begin() + lo, acc.begin() + hi + 1, 0.f);
        }
    }
}

// Keeps every polygon turning the same way, so that overlapping pieces of a stroke add up.
void orient(Polygon& p) {
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(p.begin(), p.end());
}

struct Subpath {
    Polygon points;  // device space
    bool closed = false;
};

}  // namespace

struct GraphicsContext::State {
    AffineTransform ctm;
    double alpha = 1;
    Color fill = Color::black(), stroke = Color::black();
    double lineWidth = 1;
    Point shadowOffset;
    Color shadowColor = Color::clear();
    // The clip: a device rectangle (exact, anti-aliased edges) times an optional per-pixel mask for
    // shapes that are not upright rectangles.
    Rect clipRect;
    std::shared_ptr<std::vector<float>> clip;  // per pixel 0…1; null: no mask
};

struct GraphicsContext::Impl {
    std::unique_ptr<Canvas> ownCanvas;  // a recording context's, never written
    Canvas& canvas;
    DrawingRecord* record = nullptr;   // recording: what is taken down instead of drawn
    State state;
    std::vector<State> stack;
    std::vector<Subpath> path;
    Point userCurrent;
    bool hasCurrent = false;

    explicit Impl(Canvas& c) : canvas(c) { state.clipRect = Rect(0, 0, c.width(), c.height()); }
    Impl(DrawingRecord& r, Size size)
        : ownCanvas(std::make_unique<Canvas>(int(size.width), int(size.height))), canvas(*ownCanvas), record(&r) {
        state.clipRect = Rect(0, 0, size.width, size.height);
    }

    // Takes down operation `op` with the state every drawing depends on; false when drawing.
    bool recorded(char op) {
        if (!record) return false;
        record->add(op);
        const AffineTransform& m = state.ctm;
        for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty, state.alpha, state.lineWidth, state.shadowOffset.x, state.shadowOffset.y})
            record->add(v);
        for (const Color& c : {state.fill, state.stroke, state.shadowColor})
            for (double v : {c.r, c.g, c.b, c.a}) record->add(v);
        return true;
    }
    // Takes down the current path (device points).
    void recordPath() {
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
    void recordRect(const Rect& r) {
        for (double v : {r.x(), r.y(), r.width(), r.height()}) record->add(v);
    }

    Point dev(Point p) const { return state.ctm.apply(p); }
    // Flattening tolerance in user units.
    double segmentsFor(double radius, double sweep) const {
        double scale = std::max(1e-6, std::sqrt(std::fabs(state.ctm.a * state.ctm.d - state.ctm.b * state.ctm.c)));
        double r = radius * scale;
        double step = r > 0.25 ? 2 * std::acos(std::max(-1.0, 1 - 0.25 / r)) : M_PI / 2;
        return std::max(1.0, std::ceil(std::fabs(sweep) / std::max(step, 1e-3)));
    }

    std::vector<Polygon> fillPolygons() const {
        std::vector<Polygon> out;
        for (const auto& s : path)
            if (s.points.size() >= 3) out.push_back(s.points);
        return out;
    }

    std::vector<Polygon> strokePolygons() const {
        std::vector<Polygon> out;
        // Widths are in user space: offset in user space, then map to the device.
        AffineTransform inv = state.ctm.inverted();
        double hw = state.lineWidth / 2;
        for (const auto& s : path) {
            std::vector<Point> pts;
            for (const Point& p : s.points) pts.push_back(inv.apply(p));
            if (s.closed && pts.size() > 2) pts.push_back(pts.front());
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                Point a = pts[i], b = pts[i + 1];
                double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
                if (len <= 0) continue;
                double nx = -dy / len * hw, ny = dx / len * hw;
                Polygon q{dev({a.x + nx, a.y + ny}), dev({b.x + nx, b.y + ny}), dev({b.x - nx, b.y - ny}), dev({a.x - nx, a.y - ny})};
                orient(q);
                out.push_back(std::move(q));
            }
            // Round joins.
            size_t joins = s.closed ? pts.size() : (pts.size() >= 2 ? pts.size() - 1 : 0);
            for (size_t i = s.closed ? 0 : 1; i < joins; ++i) {
                Polygon c;
                int n = int(std::max(8.0, segmentsFor(hw, 2 * M_PI)));
                for (int k = 0; k < n; ++k) {
                    double t = 2 * M_PI * k / n;
                    c.push_back(dev({pts[i].x + hw * std::cos(t), pts[i].y + hw * std::sin(t)}));
                }
                orient(c);
                out.push_back(std::move(c));
            }
        }
        return out;
    }

    // The clip's coverage of the pixels of a row: the share of each pixel inside the clip rectangle
    // (worked out column by column once a drawing) times the mask's.
    class ClipRows {
    public:
        ClipRows(const Impl& impl, int x0, int x1) : impl_(impl), x0_(x0) {
            const Rect& r = impl.state.clipRect;
            cols_.resize(size_t(std::max(0, x1 - x0)));
            for (int x = x0; x < x1; ++x) {
                double ox = std::min(x + 1.0, r.maxX()) - std::max(double(x), r.minX());
                cols_[size_t(x - x0)] = ox <= 0 ? 0 : std::min(1.0, ox);
            }
        }
        // Selects row `y`; answers false when the clip leaves nothing of it.
        bool row(int y) {
            const Rect& r = impl_.state.clipRect;
            double oy = std::min(y + 1.0, r.maxY()) - std::max(double(y), r.minY());
            if (oy <= 0) return false;
            rowCover_ = std::min(1.0, oy);
            mask_ = impl_.state.clip ? impl_.state.clip->data() + size_t(y) * impl_.canvas.width() : nullptr;
            return true;
        }
        // The coverage of column `x` (within the span given at construction) of the selected row.
        float at(int x) const {
            double ox = cols_[size_t(x - x0_)];
            if (ox <= 0) return 0.f;
            float c = float(ox * rowCover_);
            return mask_ ? c * mask_[x] : c;
        }

    private:
        const Impl& impl_;
        int x0_;
        std::vector<double> cols_;
        double rowCover_ = 0;
        const float* mask_ = nullptr;
    };

    // Whether a polygon is an upright rectangle; its bounds go to `out`.
    static bool isUprightRect(const std::vector<Polygon>& polys, Rect& out) {
        if (polys.size() != 1 || polys[0].size() != 4) return false;
        const Polygon& p = polys[0];
        for (size_t i = 0; i < 4; ++i) {
            const Point& a = p[i];
            const Point& b = p[(i + 1) % 4];
            if (a.x != b.x && a.y != b.y) return false;
        }
        double x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
        double y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
        if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
        out = Rect(x0, y0, x1 - x0, y1 - y0);
        return true;
    }

    // Blends `paint` through the polygons' coverage, the clip and the alpha (source over).
    template <typename PaintFn>
    void composite(const std::vector<Polygon>& polys, const PaintFn& paint) {
        int w = canvas.width();
        uint8_t* px = nullptr;  // taken at the first pixel written
        double ga = state.alpha;
        const Rect& cr = state.clipRect;
        if (cr.isEmpty() || ga <= 0) return;
        int cx0 = std::max(0, int(std::floor(cr.minX()))), cx1 = std::min(w, int(std::ceil(cr.maxX())));
        int cy0 = int(std::floor(cr.minY())), cy1 = int(std::ceil(cr.maxY()));
        // Only the columns the shapes reach need the clip's coverage.
        double minX = HUGE_VAL, maxX = -HUGE_VAL;
        for (const auto& p : polys)
            for (const auto& pt : p) {
                if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) return;  // nothing is drawn then
                minX = std::min(minX, pt.x);
                maxX = std::max(maxX, pt.x);
            }
        if (minX > maxX) return;
        int sx0 = std::max(cx0, int(std::floor(std::max(minX, double(cx0)))));
        int sx1 = std::min(cx1, int(std::ceil(std::min(maxX, double(cx1)))) + 1);
        if (sx0 >= sx1) return;
        ClipRows clipRows(*this, sx0, sx1);
        rasterize(polys, w, canvas.height(), [&](int y, int x0, int x1, const float* cov) {
            if (y < cy0 || y >= cy1 || !clipRows.row(y)) return;
            x0 = std::max(x0, sx0);
            x1 = std::min(x1, sx1);
            for (int x = x0; x < x1; ++x) {
                double c = std::min(1.f, cov[x]) * clipRows.at(x) * ga;
                if (c <= 0) continue;
                RGBA s = paint(x + 0.5, y + 0.5);
                double sa = s.a * c;
                if (sa <= 0) continue;
                if (!px) px = canvas.data();
                blendOver(px + (size_t(y) * w + x) * 4, s, c, sa);
            }
        });
    }

    struct Solid {
        RGBA p;
        explicit Solid(Color c) : p{c.r * c.a, c.g * c.a, c.b * c.a, c.a} {}
        RGBA operator()(double, double) const { return p; }
    };

    // Draws the shadow (when on), then the shape.
    void paintShape(const std::vector<Polygon>& polys, Color color) {
        if (!state.shadowColor.isClear()) {
            Size off = state.ctm.applyToSize({state.shadowOffset.x, state.shadowOffset.y});
            std::vector<Polygon> moved = polys;
            for (auto& p : moved)
                for (auto& q : p) q = {q.x + off.width, q.y + off.height};
            composite(moved, Solid(state.shadowColor));
        }
        composite(polys, Solid(color));
    }

    void intersectClip(const std::vector<Polygon>& polys) {
        Rect upright;
        if (isUprightRect(polys, upright)) {
            state.clipRect = state.clipRect.intersection(upright);
            return;
        }
        int w = canvas.width(), h = canvas.height();
        auto mask = std::make_shared<std::vector<float>>(size_t(w) * h, 0.f);
        rasterize(polys, w, h, [&](int y, int x0, int x1, const float* cov) {
            for (int x = x0; x < x1; ++x) (*mask)[size_t(y) * w + x] = std::min(1.f, cov[x]);
        });
        if (state.clip)
            for (size_t i = 0; i < mask->size(); ++i) (*mask)[i] *= (*state.clip)[i];
        state.clip = mask;
    }

    Polygon rectPolygon(const Rect& r) const {
        return {dev({r.minX(), r.minY()}), dev({r.maxX(), r.minY()}), dev({r.maxX(), r.maxY()}), dev({r.minX(), r.maxY()})};
    }
};

GraphicsContext::GraphicsContext(Canvas& canvas, const AffineTransform& base) : impl_(new Impl(canvas)) {
    impl_->state.ctm = base;
}

GraphicsContext::GraphicsContext(DrawingRecord& record, Size deviceSize, const AffineTransform& base)
    : impl_(new Impl(record, deviceSize)) {
    impl_->state.ctm = base;
}

DrawingRecord* GraphicsContext::record() const { return impl_->record; }

void DrawingRecord::add(const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        fingerprint ^= p[i];
        fingerprint *= 1099511628211ull;
    }
}

GraphicsContext::~GraphicsContext() { delete impl_; }

void GraphicsContext::save() {
    if (impl_->record) impl_->record->add('s');
    impl_->stack.push_back(impl_->state);
}
void GraphicsContext::restore() {
    if (impl_->stack.empty()) return;
    if (impl_->record) impl_->record->add('r');
    impl_->state = impl_->stack.back();
    impl_->stack.pop_back();
}
const AffineTransform& GraphicsContext::ctm() const { return impl_->state.ctm; }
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
    if (!impl_->hasCurrent || impl_->path.empty() || impl_->path.back().closed) {
        moveTo(x, y);
        return;
    }
    impl_->path.back().points.push_back(impl_->dev({x, y}));
    impl_->userCurrent = {x, y};
}

void GraphicsContext::addArc(double cx, double cy, double r, double start, double end, bool clockwise) {
    double sweep = end - start;
    // Positive angles turn clockwise on screen.
    if (clockwise) {
        while (sweep < 0) sweep += 2 * M_PI;
    } else {
        while (sweep > 0) sweep -= 2 * M_PI;
    }
    if (std::fabs(end - start) >= 2 * M_PI) sweep = clockwise ? 2 * M_PI : -2 * M_PI;
    int n = int(impl_->segmentsFor(r, sweep));
    for (int i = 0; i <= n; ++i) {
        double t = start + sweep * i / n;
        double x = cx + r * std::cos(t), y = cy + r * std::sin(t);
        lineTo(x, y);
    }
}

void GraphicsContext::addArcToPoint(double x1, double y1, double x2, double y2, double r) {
    Point p0 = impl_->hasCurrent ? impl_->userCurrent : Point{x1, y1};
    double ax = p0.x - x1, ay = p0.y - y1, bx = x2 - x1, by = y2 - y1;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la <= 0 || lb <= 0 || r <= 0) {
        lineTo(x1, y1);
        return;
    }
    ax /= la, ay /= la, bx /= lb, by /= lb;
    double cosT = std::clamp(ax * bx + ay * by, -1.0, 1.0);
    double theta = std::acos(cosT);
    if (theta < 1e-6 || std::fabs(theta - M_PI) < 1e-6) {
        lineTo(x1, y1);
        return;
    }
    double d = r / std::tan(theta / 2);
    Point t0{x1 + ax * d, y1 + ay * d}, t1{x1 + bx * d, y1 + by * d};
    double bisx = ax + bx, bisy = ay + by, bl = std::hypot(bisx, bisy);
    double cd = r / std::sin(theta / 2);
    Point c{x1 + bisx / bl * cd, y1 + bisy / bl * cd};
    double s = std::atan2(t0.y - c.y, t0.x - c.x), e = std::atan2(t1.y - c.y, t1.x - c.x);
    double cross = ax * by - ay * bx;
    lineTo(t0.x, t0.y);
    addArc(c.x, c.y, r, s, e, cross < 0);
}

void GraphicsContext::closePath() {
    if (!impl_->path.empty()) {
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
    radius = std::max(0.0, std::min(radius, std::min(std::fabs(r.width()), std::fabs(r.height())) / 2));
    if (radius <= 0) {
        addRect(r);
        return;
    }
    // From the middle of the left edge, round the corners clockwise (top left first).
    moveTo(r.minX(), r.midY());
    addArcToPoint(r.minX(), r.minY(), r.midX(), r.minY(), radius);
    addArcToPoint(r.maxX(), r.minY(), r.maxX(), r.midY(), radius);
    addArcToPoint(r.maxX(), r.maxY(), r.midX(), r.maxY(), radius);
    addArcToPoint(r.minX(), r.maxY(), r.minX(), r.midY(), radius);
    closePath();
}

void GraphicsContext::addEllipseInRect(const Rect& r) {
    double rx = r.width() / 2, ry = r.height() / 2;
    int n = int(std::max(16.0, impl_->segmentsFor(std::max(rx, ry), 2 * M_PI)));
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        double x = r.midX() + rx * std::cos(t), y = r.midY() + ry * std::sin(t);
        if (i == 0) moveTo(x, y);
        else lineTo(x, y);
    }
    closePath();
}

bool GraphicsContext::isPathEmpty() const { return impl_->path.empty(); }

void GraphicsContext::fillPath() {
    if (impl_->recorded('f')) {
        impl_->recordPath();
        beginPath();
        return;
    }
    impl_->paintShape(impl_->fillPolygons(), impl_->state.fill);
    beginPath();
}

void GraphicsContext::strokePath() {
    if (impl_->recorded('k')) {
        impl_->recordPath();
        beginPath();
        return;
    }
    impl_->paintShape(impl_->strokePolygons(), impl_->state.stroke);
    beginPath();
}

void GraphicsContext::fillAndStrokePath() {
    if (impl_->recorded('b')) {
        impl_->recordPath();
        beginPath();
        return;
    }
    auto fill = impl_->fillPolygons();
    auto stroke = impl_->strokePolygons();
    impl_->paintShape(fill, impl_->state.fill);
    // The stroke casts no second shadow.
    Color shadow = impl_->state.shadowColor;
    impl_->state.shadowColor = Color::clear();
    impl_->paintShape(stroke, impl_->state.stroke);
    impl_->state.shadowColor = shadow;
    beginPath();
}

void GraphicsContext::clip() {
    if (impl_->recorded('c')) {
        impl_->recordPath();
        beginPath();
        return;
    }
    impl_->intersectClip(impl_->fillPolygons());
    beginPath();
}

void GraphicsContext::clipToRect(const Rect& r) {
    if (impl_->recorded('C')) return impl_->recordRect(r);
    impl_->intersectClip({impl_->rectPolygon(r)});
}

void GraphicsContext::fillRect(const Rect& r) {
    if (impl_->recorded('F')) return impl_->recordRect(r);
    impl_->paintShape({impl_->rectPolygon(r)}, impl_->state.fill);
}

void GraphicsContext::strokeRect(const Rect& r) {
    auto saved = impl_->path;
    beginPath();
    addRect(r);
    strokePath();
    impl_->path = saved;
}

void GraphicsContext::clearRect(const Rect& r) {
    if (impl_->recorded('X')) return impl_->recordRect(r);
    if (!impl_->canvas.isAllocated()) return;  // nothing drawn yet: already clear
    int w = impl_->canvas.width();
    uint8_t* px = impl_->canvas.data();
    Impl::ClipRows clipRows(*impl_, 0, w);
    rasterize({impl_->rectPolygon(r)}, w, impl_->canvas.height(), [&](int y, int x0, int x1, const float* cov) {
        if (!clipRows.row(y)) return;
        for (int x = x0; x < x1; ++x) {
            double k = 1 - std::min(1.f, cov[x]) * clipRows.at(x);
            uint8_t* d = px + (size_t(y) * w + x) * 4;
            for (int i = 0; i < 4; ++i) d[i] = uint8_t(std::lround(d[i] * k));
        }
    });
}

void GraphicsContext::drawLinearGradient(const std::vector<std::pair<double, Color>>& stops, Point start, Point end) {
    if (stops.empty()) return;
    if (impl_->recorded('G')) {
        for (const auto& [at, c] : stops)
            for (double v : {at, c.r, c.g, c.b, c.a}) impl_->record->add(v);
        for (double v : {start.x, start.y, end.x, end.y}) impl_->record->add(v);
        return;
    }
    AffineTransform inv = impl_->state.ctm.inverted();
    double dx = end.x - start.x, dy = end.y - start.y, len2 = dx * dx + dy * dy;
    auto paint = [&](double x, double y) -> RGBA {
        Point u = inv.apply({x, y});
        double t = len2 > 0 ? ((u.x - start.x) * dx + (u.y - start.y) * dy) / len2 : 0;
        // Nothing is drawn beyond the two ends.
        if (t < 0 || t > 1) return {0, 0, 0, 0};
        Color c = stops.front().second;
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            auto [t0, c0] = stops[i];
            auto [t1, c1] = stops[i + 1];
            if (t >= t0 && t <= t1) {
                double f = t1 > t0 ? (t - t0) / (t1 - t0) : 0;
                c = {c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f, c0.a + (c1.a - c0.a) * f};
                break;
            }
            if (t > t1) c = c1;
        }
        return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    };
    double W = impl_->canvas.width(), H = impl_->canvas.height();
    impl_->composite({{{0, 0}, {W, 0}, {W, H}, {0, H}}}, paint);
}

Size GraphicsContext::deviceSize() const { return {double(impl_->canvas.width()), double(impl_->canvas.height())}; }

void GraphicsContext::drawCanvas(const Canvas& source, int ox, int oy) {
    if (impl_->recorded('D')) {
        // A recording's layers are recorded into the same record and hold no pixels: only where they
        // land counts. Pixels from elsewhere are beyond the record.
        if (source.isAllocated()) impl_->record->complete = false;
        for (int v : {ox, oy, source.width(), source.height()}) impl_->record->add(v);
        return;
    }
    if (!source.isAllocated()) return;
    Canvas& dst = impl_->canvas;
    double ga = impl_->state.alpha;
    const Rect& cr = impl_->state.clipRect;
    int x0 = std::max({0, ox, int(std::floor(cr.minX()))}), x1 = std::min({dst.width(), ox + source.width(), int(std::ceil(cr.maxX()))});
    int y0 = std::max({0, oy, int(std::floor(cr.minY()))}), y1 = std::min({dst.height(), oy + source.height(), int(std::ceil(cr.maxY()))});
    if (x0 >= x1 || y0 >= y1 || ga <= 0) return;
    const uint8_t* src = source.data();
    uint8_t* px = dst.data();
    Impl::ClipRows clipRows(*impl_, x0, x1);
    for (int y = y0; y < y1; ++y) {
        if (!clipRows.row(y)) continue;
        const uint8_t* s = &src[(size_t(y - oy) * source.width() + (x0 - ox)) * 4];
        uint8_t* d = px + (size_t(y) * dst.width() + x0) * 4;
        for (int x = x0; x < x1; ++x, s += 4, d += 4) {
            if (s[3] == 0) continue;
            double c = clipRows.at(x) * ga;
            if (c <= 0) continue;
            // A fully opaque pixel drawn in full replaces what lies beneath: the blend below gives
            // exactly the source then.
            if (c == 1.0 && s[3] == 255) {
                std::memcpy(d, s, 4);
                continue;
            }
            double k = 1 - s[3] / 255.0 * c;
            for (int i = 0; i < 4; ++i) d[i] = uint8_t(std::min(255.0, s[i] * c + d[i] * k) + 0.5);
        }
    }
}

void GraphicsContext::drawImage(const Picture& image, const Rect& dest) {
    if (dest.isEmpty()) return;
    if (impl_->recorded('I')) {
        // A picture is immutable: the one kept alive here is the same pixels for as long as the
        // record lives.
        impl_->record->pictures.emplace_back(const_cast<Picture*>(&image));
        impl_->record->add(&image);
        for (int v : {image.width(), image.height(), image.leftCapWidth(), image.topCapHeight()}) impl_->record->add(v);
        return impl_->recordRect(dest);
    }
    int iw = image.width(), ih = image.height();
    // Slices: [0, L) [L, L+1) [L+1, W) horizontally when stretchable, else the whole picture.
    struct Span {
        double s0, s1, d0, d1;
    };
    auto spans = [](int cap, int size, double d0, double dsize) {
        std::vector<Span> out;
        if (cap <= 0 || size < 2 * cap + 1 || dsize < 2 * cap) {
            if (cap > 0 && size >= 2 * cap + 1 && dsize < 2 * cap) {
                // Too small for both caps: squeeze the caps.
                double half = dsize / 2;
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
    auto xs = spans(image.leftCapWidth(), iw, dest.x(), dest.width());
    auto ys = spans(image.topCapHeight(), ih, dest.y(), dest.height());
    AffineTransform inv = impl_->state.ctm.inverted();
    const uint8_t* pixels = image.pixels();
    // Where a pixel samples the picture along one axis: the two texels and the second one's weight.
    struct Sample {
        int i0, i1;
        double f;
    };
    auto sampleAt = [](double u, const Span& s) {
        double f = (u - s.d0) / (s.d1 - s.d0);
        double p = s.s0 + std::clamp(f, 0.0, 1.0) * (s.s1 - s.s0) - 0.5;
        // Bilinear, clamped to the slice so that caps do not bleed into each other.
        p = std::clamp(p, s.s0, s.s1 - 1);
        int i0 = int(p);  // at least the slice's start, never negative: truncating is flooring
        return Sample{i0, std::min(i0 + 1, int(s.s1) - 1), p - i0};
    };
    // Upright or turned by quarters, each picture axis follows one device axis alone, so the samples
    // are worked out once a column and once a row rather than once a pixel.
    bool upright = inv.b == 0 && inv.c == 0, quarter = inv.a == 0 && inv.d == 0;
    Size device = deviceSize();
    for (const Span& sx : xs)
        for (const Span& sy : ys) {
            if (sx.d1 <= sx.d0 || sy.d1 <= sy.d0) continue;
            Rect slice(sx.d0, sy.d0, sx.d1 - sx.d0, sy.d1 - sy.d0);
            Rect area = impl_->state.ctm.applyToRect(slice).intersection(Rect(0, 0, device.width, device.height));
            int cx0 = 0, cy0 = 0;
            std::vector<Sample> byColumn, byRow;  // by device column and row
            bool finite = std::isfinite(area.minX()) && std::isfinite(area.maxX()) && std::isfinite(area.minY()) &&
                          std::isfinite(area.maxY());
            if ((upright || quarter) && finite && !area.isEmpty()) {
                cx0 = int(std::floor(area.minX()));
                cy0 = int(std::floor(area.minY()));
                int cx1 = int(std::ceil(area.maxX())), cy1 = int(std::ceil(area.maxY()));
                for (int x = cx0; x <= cx1; ++x) {
                    Point u = inv.apply({x + 0.5, 0.5});
                    byColumn.push_back(upright ? sampleAt(u.x, sx) : sampleAt(u.y, sy));
                }
                for (int y = cy0; y <= cy1; ++y) {
                    Point u = inv.apply({0.5, y + 0.5});
                    byRow.push_back(upright ? sampleAt(u.y, sy) : sampleAt(u.x, sx));
                }
            }
            auto paint = [&](double x, double y) -> RGBA {
                Sample hx, hy;
                size_t col = size_t(int(x) - cx0), row = size_t(int(y) - cy0);
                if (col < byColumn.size() && row < byRow.size()) {
                    hx = upright ? byColumn[col] : byRow[row];
                    hy = upright ? byRow[row] : byColumn[col];
                } else {
                    Point u = inv.apply({x, y});
                    hx = sampleAt(u.x, sx);
                    hy = sampleAt(u.y, sy);
                }
                double ax = hx.f, ay = hy.f;
                TexelSum sum;
                auto add = [&](int ix, int iy, double wgt) {
                    // A texel of no weight adds nothing (the sums are never negative).
                    if (wgt == 0) return;
                    static const uint8_t kNone[4] = {0, 0, 0, 0};
                    sum.add(ix < 0 || iy < 0 || ix >= iw || iy >= ih ? kNone : pixels + (size_t(iy) * iw + ix) * 4, wgt);
                };
                add(hx.i0, hy.i0, (1 - ax) * (1 - ay));
                add(hx.i1, hy.i0, ax * (1 - ay));
                add(hx.i0, hy.i1, (1 - ax) * ay);
                add(hx.i1, hy.i1, ax * ay);
                return sum.result();
            };
            impl_->composite({impl_->rectPolygon(slice)}, paint);
        }
}

void GraphicsContext::drawTextLine(std::string_view text, const Font& font, Point origin, Color color) {
    if (impl_->recorded('T')) {
        DrawingRecord& r = *impl_->record;
        r.add(text);
        r.add(std::string_view(font.family()));
        r.add(font.weight());
        for (double v : {font.pointSize(), origin.x, origin.y, color.r, color.g, color.b, color.a}) r.add(v);
        return;
    }
    const AffineTransform& m = impl_->state.ctm;
    double scale = std::max(1e-6, std::sqrt(std::fabs(m.a * m.d - m.b * m.c)));
    // One glyph pixel is 1/scale user units; its device axes are the ctm's, normalised.
    AffineTransform unit{m.a / scale, m.b / scale, m.c / scale, m.d / scale, 0, 0};
    RGBA premul{color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    double baseline = origin.y + font.ascender();
    font.forEachGlyph(text, scale, [&](const GlyphBitmap& g, double pen) {
        if (g.width == 0 || g.height == 0) return;
        Point topLeft = m.apply({origin.x + pen, baseline});
        // Whole device pixels keep the glyphs sharp.
        Point o{std::round(topLeft.x), std::round(topLeft.y)};
        AffineTransform glyphToDevice = AffineTransform::translation(g.left, -g.top).concat(unit).concat(AffineTransform::translation(o.x, o.y));
        AffineTransform deviceToGlyph = glyphToDevice.inverted();
        Polygon quad{glyphToDevice.apply({0, 0}), glyphToDevice.apply({double(g.width), 0}),
                     glyphToDevice.apply({double(g.width), double(g.height)}), glyphToDevice.apply({0, double(g.height)})};
        auto paint = [&](double x, double y) -> RGBA {
            Point q = deviceToGlyph.apply({x, y});
            int gx = int(std::floor(q.x)), gy = int(std::floor(q.y));
            if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.height) return {0, 0, 0, 0};
            double c = g.coverage[size_t(gy) * g.width + gx] / 255.0;
            return {premul.r * c, premul.g * c, premul.b * c, premul.a * c};
        };
        impl_->composite({quad}, paint);
    });
}

double GraphicsContext::drawText(std::string_view text, const Font& font, const Rect& rect, TextAlignment align,
                                 Color color, int maxLines) {
    auto lines = font.wrap(text, rect.width());
    if (maxLines > 0 && int(lines.size()) > maxLines) lines.resize(size_t(maxLines));
    double y = rect.y();
    for (const auto& l : lines) {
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
