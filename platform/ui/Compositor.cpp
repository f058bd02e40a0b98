/*
 * Paints the windows' view trees onto a canvas and avoids repeated painting at two levels. For the
 * whole screen, the walk first runs against a recording context and its fingerprint is compared
 * with the cached one; for a single view, drawContent does the same with the contents kept on its
 * layer. Both go through renderView, which recurses into the subviews and passes transform, alpha
 * and clip down in the context. Layout has to run before the walk, which reads the geometry it
 * sets.
 */
#include "platform/ui/Compositor.h"

#include <typeinfo>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace gw {

namespace {

void renderAllWindows(GraphicsContext& ctx) {
    auto windows = Application::shared().windows();
    for (Window* w : windows) {
        // The reference holds the window through its own drawing, which runs virtual code of its
        // views.
        Ref<Window> keep(w);
        Compositor::renderView(*w, ctx);
    }
}

// Window space goes to display points first and is then scaled to pixels: at scale 2, display
// point (10, 20) lands on pixel (20, 40).
AffineTransform displayTransform(double scale) {
    return Application::shared().windowToDisplay().concat(AffineTransform::scale(scale, scale));
}

}  // namespace

void Compositor::renderWindows(Canvas& canvas, double scale) {
    Window::layoutAllWindows();
    GraphicsContext ctx(canvas, displayTransform(scale));
    renderAllWindows(ctx);
}

bool Compositor::renderWindowsIfChanged(Canvas& canvas, double scale, CompositorCache& cache) {
    Window::layoutAllWindows();
    DrawingRecord record;
    {
        GraphicsContext recorder(record, Size{double(canvas.width()), double(canvas.height())}, displayTransform(scale));
        renderAllWindows(recorder);
    }
    // An incomplete record can't prove that nothing changed, so it forces a redraw now and, by way
    // of cache.valid, at the next call too.
    bool same = cache.valid && record.complete && cache.record.fingerprint == record.fingerprint &&
                cache.width == canvas.width() && cache.height == canvas.height();
    if (same) return false;
    // renderWindows paints over what is there, so the last picture has to go first.
    canvas.clear(Color::clear());
    renderWindows(canvas, scale);
    cache.valid = record.complete;
    cache.record = std::move(record);
    cache.width = canvas.width();
    cache.height = canvas.height();
    return true;
}

namespace {

bool showsSomething(const View& v) {
    const Layer& l = *v.layer();
    if (l.hidden || l.presentation().opacity <= 0.001) return false;
    // An exact type test: a subclass may draw in its own way, so it counts as content, while a
    // plain view needs a background or a border.
    bool plain = typeid(v) == typeid(View) || typeid(v) == typeid(Window);
    if (!v.isGLBacked() && (!plain || !l.backgroundColor.isClear() || l.borderWidth > 0)) return true;
    for (const auto& s : v.subviews())
        if (showsSomething(*s)) return true;
    return false;
}

// A view draws into a layer of its own, as on the phone, so that what it clears or blends stays within
// its own picture; the layer is then laid over what lies beneath. The layer is drawn again only when
// the view's drawing differs from the one that made it: its operations are first recorded, which
// costs far less than their pixels.
void drawContent(View& view, GraphicsContext& ctx, const Rect& bounds) {
    // The layer's area is in device pixels. An unclipped view may draw outside its bounds, so it
    // gets a layer as large as the device.
    Size device = ctx.deviceSize();
    Rect area(0, 0, device.width, device.height);
    if (view.clipsDrawingToBounds()) area = area.intersection(ctx.ctm().applyToRect(bounds).integral());
    if (area.isEmpty()) return;
    const int width = int(area.width()), height = int(area.height());
    // Moves the area's corner to the layer's origin: with the area at (40, 60), device pixel (45,
    // 70) becomes layer pixel (5, 10).
    AffineTransform toLayer = ctx.ctm().concat(AffineTransform::translation(-area.x(), -area.y()));
    auto drawInto = [&](GraphicsContext& sub) {
        if (view.clipsDrawingToBounds()) sub.clipToRect(bounds);
        view.draw(sub, bounds);
    };
    if (DrawingRecord* record = ctx.record()) {
        // A recording context records the layer's drawing too; its layer holds no pixels.
        GraphicsContext sub(*record, Size{area.width(), area.height()}, toLayer);
        drawInto(sub);
        ctx.drawCanvas(Canvas(width, height), int(area.x()), int(area.y()));
        return;
    }
    // A changed view has its draw run twice, once recorded and once for pixels, so draw must give
    // the same result both times.
    DrawingRecord now;
    {
        GraphicsContext recorder(now, Size{area.width(), area.height()}, toLayer);
        drawInto(recorder);
    }
    std::shared_ptr<LayerContents>& kept = view.layer()->contents;
    if (!now.drawsSomething) {
        kept.reset();
        return;
    }
    bool same = kept && now.complete && kept->record.complete && kept->record.fingerprint == now.fingerprint &&
                kept->pixels.width() == width && kept->pixels.height() == height;
    if (!same) {
        kept = std::make_shared<LayerContents>(width, height);
        GraphicsContext sub(kept->pixels, toLayer);
        drawInto(sub);
        kept->record = std::move(now);
    }
    ctx.drawCanvas(kept->pixels, int(area.x()), int(area.y()));
}

}  // namespace

bool Compositor::hasVisibleContent() {
    for (Window* w : Application::shared().windows())
        if (showsSomething(*w)) return true;
    return false;
}

void Compositor::renderView(View& view, GraphicsContext& ctx) {
    Layer& layer = *view.layer();
    if (layer.hidden) return;
    LayerState s = layer.presentation();
    if (s.opacity <= 0.001) return;
    ctx.save();
    ctx.concat(s.toSuperlayer());
    // Alpha multiplies down the tree: a view at 0.5 inside a parent at 0.5 draws at 0.25.
    ctx.setAlpha(ctx.alpha() * s.opacity);
    Rect b = s.bounds;
    // This clip lasts until restore, so it also cuts the subviews and what is drawn over them.
    if (layer.masksToBounds) {
        if (layer.cornerRadius > 0) {
            ctx.beginPath();
            ctx.addRoundedRect(b, layer.cornerRadius);
            ctx.clip();
        } else {
            ctx.clipToRect(b);
        }
    }
    if (!view.isGLBacked()) {
        if (!layer.backgroundColor.isClear()) {
            ctx.setFillColor(layer.backgroundColor);
            if (layer.cornerRadius > 0) {
                ctx.beginPath();
                ctx.addRoundedRect(b, layer.cornerRadius);
                ctx.fillPath();
            } else {
                ctx.fillRect(b);
            }
        }
        drawContent(view, ctx, b);
        if (layer.borderWidth > 0) {
            ctx.setStrokeColor(layer.borderColor);
            ctx.setLineWidth(layer.borderWidth);
            ctx.beginPath();
            // A stroke straddles its path, so the path moves in by half the width: a border 2 wide
            // is inset by 1 and stays within the bounds.
            Rect in = b.insetBy(layer.borderWidth / 2, layer.borderWidth / 2);
            if (layer.cornerRadius > 0) ctx.addRoundedRect(in, layer.cornerRadius);
            else ctx.addRect(in);
            ctx.strokePath();
        }
    }
    auto subviews = view.subviews();
    for (auto& sub : subviews) renderView(*sub, ctx);
    if (!view.isGLBacked()) view.drawOverSubviews(ctx, b);
    ctx.restore();
}

}  // namespace gw
