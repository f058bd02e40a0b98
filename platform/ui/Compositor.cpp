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
        ctx.save();
        if (view.clipsDrawingToBounds()) ctx.clipToRect(b);
        view.draw(ctx, b);
        ctx.restore();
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
