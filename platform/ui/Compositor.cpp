#include "platform/ui/Compositor.h"

#include <typeinfo>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace gw {

void Compositor::renderWindows(Canvas& canvas, double scale) {
    Window::layoutAllWindows();
    Application& app = Application::shared();
    GraphicsContext ctx(canvas, app.windowToDisplay().concat(AffineTransform::scale(scale, scale)));
    auto windows = app.windows();
    for (Window* w : windows) {
        Ref<Window> keep(w);
        renderView(*w, ctx);
    }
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
    GraphicsContext sub(layer, ctx.ctm().concat(AffineTransform::translation(-area.x(), -area.y())));
    if (view.clipsDrawingToBounds()) sub.clipToRect(bounds);
    view.draw(sub, bounds);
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
