/*
 * Paints a row's round delete control and its red confirm button as gradients clipped to a shape,
 * over clear backgrounds. The confirming flag decides how the delete control's bar lies. Both draw
 * methods save the context before they clip and restore it afterwards, so the bar and the border
 * are painted outside the clip.
 */
#include "platform/ui/TableViewEditControls.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GraphicsContext.h"

namespace gw {

TableViewDeleteControl::TableViewDeleteControl() : Button(Rect(0, 0, kWidth, 44)) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

void TableViewDeleteControl::setConfirming(bool on) {
    confirming_ = on;
}

void TableViewDeleteControl::draw(GraphicsContext& ctx, const Rect&) {
    const Rect b = bounds();
    const double radius = 10;
    // A midY of 22.5 becomes 22, so the disc and its bar share a whole-number centre line.
    const double cx = b.x() + 17, cy = std::floor(b.midY());
    ctx.setFillColor(Color::white(1));
    ctx.beginPath();
    // This white disc has radius 11.5 against the red one's 10, which leaves a white ring 1.5
    // wide.
    ctx.addEllipseInRect(Rect(cx - radius - 1.5, cy - radius - 1.5, 2 * radius + 3, 2 * radius + 3));
    ctx.fillPath();
    ctx.save();
    ctx.beginPath();
    ctx.addEllipseInRect(Rect(cx - radius, cy - radius, 2 * radius, 2 * radius));
    ctx.clip();
    ctx.drawLinearGradient({{0, Color::rgb(0.93, 0.35, 0.35)}, {1, Color::rgb(0.78, 0.05, 0.05)}}, {cx, cy - radius},
                           {cx, cy + radius});
    ctx.restore();
    // The bar lies flat, or stands upright while the row waits for its confirmation.
    ctx.setFillColor(Color::white(1));
    ctx.fillRect(confirming_ ? Rect(cx - 2, cy - 6, 4, 12) : Rect(cx - 6, cy - 2, 12, 4));
}

TableViewDeleteConfirmButton::TableViewDeleteConfirmButton() : Button(Rect(0, 0, kMinWidth, kHeight)) {
    setTitle("Delete");
    setTitleColor(Color::white(1));
    titleLabel()->setFont(Font::boldSystem(15));
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

double TableViewDeleteConfirmButton::preferredWidth() const {
    // A title 30.2 wide needs 31 + 24 = 55 and gets kMinWidth, 64; one 50.4 wide gets 75.
    return std::max(kMinWidth, std::ceil(titleLabel()->font().widthOf(currentTitle())) + 24);
}

void TableViewDeleteConfirmButton::draw(GraphicsContext& ctx, const Rect&) {
    // A line of width 1 straddles its path, so the half-unit inset keeps the border inside the
    // bounds.
    const Rect b = bounds().insetBy(0.5, 0.5);
    ctx.save();
    ctx.beginPath();
    ctx.addRoundedRect(b, 6);
    ctx.clip();
    const Color top = isHighlighted() ? Color::rgb(0.75, 0.1, 0.1) : Color::rgb(0.92, 0.32, 0.32);
    const Color bottom = isHighlighted() ? Color::rgb(0.55, 0.0, 0.0) : Color::rgb(0.76, 0.04, 0.04);
    ctx.drawLinearGradient({{0, top}, {1, bottom}}, {b.x(), b.y()}, {b.x(), b.maxY()});
    // The clip must end before the stroke, or it would cut off the outer half of the border.
    ctx.restore();
    ctx.setStrokeColor(Color::rgb(0.5, 0.0, 0.0));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addRoundedRect(b, 6);
    ctx.strokePath();
}

}  // namespace gw
