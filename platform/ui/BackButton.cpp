/*
 * Paints an arrow-ended outline in a darkened tint, then lets Button::draw add the pressed look on
 * top.
 */
#include "platform/ui/BackButton.h"

#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"

namespace gw {

BackButton::BackButton() { titleLabel()->setFont(Font::boldSystem(12)); }

void BackButton::draw(GraphicsContext& ctx, const Rect& rect) {
    // Half a point in on each side, so that the one-point stroke, centred on the path, stays
    // within the bounds.
    const Rect b = bounds().insetBy(0.5, 0.5);
    ctx.setFillColor(Color{tint_.r * 0.8, tint_.g * 0.8, tint_.b * 0.8, 1});
    ctx.setStrokeColor(Color::white(0, 0.4));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.moveTo(b.minX(), b.midY());
    ctx.lineTo(b.minX() + 12, b.minY());
    ctx.lineTo(b.maxX(), b.minY());
    ctx.lineTo(b.maxX(), b.maxY());
    ctx.lineTo(b.minX() + 12, b.maxY());
    ctx.closePath();
    ctx.fillAndStrokePath();
    Button::draw(ctx, rect);  // the pressed state
}

}  // namespace gw
