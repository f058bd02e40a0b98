/*
 * Paints the button picture from back to front in three steps, a white ring, a gradient disc and
 * an arrow, sized from one diameter. Each step has its own save and restore, so the ring's shadow
 * and the disc's clip don't reach the next one.
 */
#include "platform/ui/DetailDisclosureGlyph.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"

namespace gw {

void DetailDisclosureGlyph::draw(GraphicsContext& ctx, const Rect& bounds, bool highlighted) {
    // At most 22: the standard 29 × 31 bounds give min(29, 31, 23) - 1. Too small a box draws
    // nothing.
    const double diameter = std::min({bounds.width(), bounds.height(), 23.0}) - 1;
    if (diameter <= 4) return;
    const double cx = bounds.midX(), cy = bounds.midY(), r = diameter / 2;
    const Rect disc(cx - r, cy - r, diameter, diameter);

    ctx.save();
    // The white ring with a soft shadow under it.
    ctx.setShadow({0, 1}, 1.5, Color::white(0, 0.45));
    ctx.setFillColor(Color::white(1));
    ctx.beginPath();
    ctx.addEllipseInRect(disc);
    ctx.fillPath();
    ctx.restore();

    // The blue disc inside, lighter at the top.
    const double ring = std::max(1.5, diameter * 0.09);
    const Rect inner(disc.x() + ring, disc.y() + ring, disc.width() - 2 * ring, disc.height() - 2 * ring);
    ctx.save();
    ctx.beginPath();
    ctx.addEllipseInRect(inner);
    ctx.clip();
    const double dim = highlighted ? 0.7 : 1;
    ctx.drawLinearGradient({{0, Color::rgb(0.36 * dim, 0.58 * dim, 0.96 * dim)}, {1, Color::rgb(0.05 * dim, 0.32 * dim, 0.82 * dim)}},
                           {inner.x(), inner.y()}, {inner.x(), inner.maxY()});
    ctx.restore();

    // The arrow.
    const double a = inner.width() * 0.2;
    ctx.save();
    ctx.setStrokeColor(Color::white(1));
    ctx.setLineWidth(std::max(1.5, inner.width() * 0.14));
    ctx.beginPath();
    ctx.moveTo(cx - a * 0.6, cy - a);
    ctx.lineTo(cx + a * 0.5, cy);
    ctx.lineTo(cx - a * 0.6, cy + a);
    ctx.strokePath();
    ctx.restore();
}

}  // namespace gw
