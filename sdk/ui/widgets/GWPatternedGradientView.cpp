/*
 * Draws a grey gradient with an image tiled over it and keeps the result as a bitmap. draw calls
 * paint on an offscreen canvas only when the rectangle or scale differs from the kept picture's.
 * The direction is not compared, so setGradientAngle drops the picture itself.
 */
#include "sdk/ui/widgets/GWPatternedGradientView.h"

#include <cmath>

#include "platform/ui/GraphicsContext.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

GWPatternedGradientView::GWPatternedGradientView(const Rect& frame, std::optional<GWGradient> gradient,
                                                 const std::string& patternName)
    : View(frame), mGradient(gradient) {
    setOpaque(true);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (!patternName.empty()) mPattern = GWImageLoader::loadImage(patternName);
}

Ref<GWPatternedGradientView> GWPatternedGradientView::defaultView(const Rect& frame) {
    auto v = make<GWPatternedGradientView>(frame, GWGradient::standard(), "GWIntroPattern.png");
    v->setGradientAngle(M_PI / 2);
    return v;
}

Ref<GWPatternedGradientView> GWPatternedGradientView::introView() {
    auto v = make<GWPatternedGradientView>(GWDashboardHost::current().dashboardBounds(), GWGradient::light(),
                                           "GWIntroPattern.png");
    v->setGradientAngle(1.2740904);
    return v;
}

void GWPatternedGradientView::setGradientAngle(double radians) {
    mDirection = {std::cos(radians), std::sin(radians)};
    mRendered.reset();
}

void GWPatternedGradientView::draw(GraphicsContext& ctx, const Rect& rect) {
    Rect r = rect;
    // The inset rectangle is the one compared below, so showing or hiding the content frame causes
    // a fresh drawing.
    if (mContentFrameView && !mContentFrameView->isHidden()) r = r.insetBy(8, 8);
    const AffineTransform& m = ctx.ctm();
    // The length of the transformed x axis, which rotation leaves alone: a = 2, b = 0 and a = 0, b
    // = 2 both give 2.
    double scale = std::sqrt(m.a * m.a + m.b * m.b);
    int w = int(std::ceil(r.width() * scale)), h = int(std::ceil(r.height() * scale));
    if (w <= 0 || h <= 0) return;
    if (!mRendered || !(mRenderedRect == r) || mRenderedScale != scale) {
        Canvas canvas(w, h);
        // Brings the corner of `r` to the canvas origin, then scales points to pixels.
        GraphicsContext offscreen(canvas, AffineTransform::translation(-r.x(), -r.y()).concat(AffineTransform::scale(scale, scale)));
        paint(offscreen, r);
        mRendered = Picture::withPixels(w, h, canvas.copyPixels());
        mRenderedRect = r;
        mRenderedScale = scale;
    }
    if (mRendered) ctx.drawImage(*mRendered, r);
}

void GWPatternedGradientView::paint(GraphicsContext& ctx, const Rect& r) const {
    ctx.save();
    ctx.clipToRect(r);
    if (mGradient) {
        // The size's diagonal projected on the direction, so the gradient ends level with the far
        // corner. Straight down over 320 by 480, g is 480 and the end lies 480 below the start.
        double g = mDirection.y * r.height() + mDirection.x * r.width();
        ctx.drawLinearGradient({{0, Color::white(mGradient->from)}, {1, Color::white(mGradient->to)}}, {r.x(), r.y()},
                               {r.x() + mDirection.x * g, r.y() + mDirection.y * g});
    }
    if (mPattern) {
        Size s = mPattern->size();
        // The size tests stop a zero-sized pattern from looping forever; tiles running past the
        // edge are cut by the clip.
        for (double y = r.y(); s.height > 0 && y < r.maxY(); y += s.height)
            for (double x = r.x(); s.width > 0 && x < r.maxX(); x += s.width)
                ctx.drawImage(*mPattern, Rect(x, y, s.width, s.height));
    }
    ctx.restore();
}

}  // namespace gw
