#include "platform/ui/Compositor.h"

#include <optional>
#include <typeinfo>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace gw {

namespace {

void renderAllWindows(GraphicsContext& ctx) {
    auto windows = Application::shared().windows();
    for (Window* w : windows) {
        Ref<Window> keep(w);
        Compositor::renderView(*w, ctx);
    }
}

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
    bool same = cache.valid && record.complete && cache.record.fingerprint == record.fingerprint &&
                cache.width == canvas.width() && cache.height == canvas.height();
    if (same) return false;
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
    bool plain = typeid(v) == typeid(View) || typeid(v) == typeid(Window);
    if (!v.isGLBacked() && (!plain || !l.backgroundColor.isClear() || l.borderWidth > 0)) return true;
    for (const auto& s : v.subviews())
        if (showsSomething(*s)) return true;
    return false;
}

// A view draws into a layer of its own, as on the phone, so that what it clears or blends stays within
// its own picture; the layer is then laid over what lies beneath.
void drawContent(View& view, GraphicsContext& ctx, const Rect& bounds) {
    Size device = ctx.deviceSize();
    Rect area(0, 0, device.width, device.height);
    if (view.clipsDrawingToBounds()) area = area.intersection(ctx.ctm().applyToRect(bounds).integral());
    if (area.isEmpty()) return;
    Canvas layer(int(area.width()), int(area.height()));
    AffineTransform toLayer = ctx.ctm().concat(AffineTransform::translation(-area.x(), -area.y()));
    // A recording context records the layer's drawing too; its layer stays empty.
    std::optional<GraphicsContext> sub;
    if (DrawingRecord* record = ctx.record()) sub.emplace(*record, Size{area.width(), area.height()}, toLayer);
    else sub.emplace(layer, toLayer);
    if (view.clipsDrawingToBounds()) sub->clipToRect(bounds);
    view.draw(*sub, bounds);
    ctx.drawCanvas(layer, int(area.x()), int(area.y()));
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
    ctx.setAlpha(ctx.alpha() * s.opacity);
    Rect b = s.bounds;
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
            Rect in = b.insetBy(layer.borderWidth / 2, layer.borderWidth / 2);
            if (layer.cornerRadius > 0) ctx.addRoundedRect(in, layer.cornerRadius);
            else ctx.addRect(in);
            ctx.strokePath();
        }
    }
    auto subviews = view.subviews();
    for (auto& sub : subviews) renderView(*sub, ctx);
    ctx.restore();
}

}  // namespace gw
