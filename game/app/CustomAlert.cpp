/*
 * Paints an alert's background: a translucent rounded panel with a border, then a pale gloss
 * confined to its upper part. The two colours are static, so one setBackgroundColor call affects
 * every alert drawn afterwards.
 */
#include "game/app/CustomAlert.h"

#include <numbers>

#include "platform/ui/GraphicsContext.h"

namespace gw {

Color CustomAlert::fillColor = Color::black();
// Saturation 0 makes this a grey, whatever the hue.
Color CustomAlert::borderColor = Color::hsb(0.625, 0, 0.8, 0.8);

void CustomAlert::setBackgroundColor(Color fill, Color stroke) {
    fillColor = fill;
    borderColor = stroke;
}

// Only builds the path; the caller fills, strokes or clips with it. It starts halfway up the left
// side so that each corner arc begins on a straight edge.
void CustomAlert::drawRoundedRect(const Rect& r, GraphicsContext& context, double radius) {
    const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    context.beginPath();
    context.moveTo(x, y + h / 2);
    context.addArcToPoint(x, y, x + w / 2, y, radius);
    context.addArcToPoint(x + w, y, x + w, y + h / 2, radius);
    context.addArcToPoint(x + w, y + h, x + w / 2, y + h, radius);
    context.addArcToPoint(x, y + h, x, y + h / 2, radius);
    context.closePath();
}

void CustomAlert::draw(GraphicsContext& context, const Rect& rect) {
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    context.clearRect(rect);
    context.save();
    context.setAlpha(0.8);
    context.setLineWidth(2);
    context.setStrokeColor(borderColor);
    context.setFillColor(fillColor);
    drawRoundedRect(Rect(x + 2, y + 2, w - 4, h - 4), context, 8);
    context.fillAndStrokePath();
    drawRoundedRect(Rect(x + 3, y + 3, w - 6, h - 6), context, 8);
    // This clip and the ellipse's below intersect, so the gloss stays inside both shapes until
    // restore() lifts them.
    context.clip();
    context.setAlpha(1.0);
    context.beginPath();
    // For w = 280 the ellipse spans x from -130 to 430 and y from -115 to 25, so only its lower
    // curve shows.
    context.addEllipseInRect(Rect(-130, -115, 2 * w, w / 2));
    context.clip();
    context.drawLinearGradient({{0.0, Color::rgb(1, 1, 1, 0.35)}, {1.0, Color::rgb(1, 1, 1, 0.06)}}, Point{x, y},
                               Point{x, h / 5});
    context.restore();
}

}  // namespace gw
