/*
 * Keeps one on/off flag and shows it as a knob at one end of a rounded track, with a label in the
 * space left over. The constructor and setFrame() swap whatever size they are given for 94 × 27.
 * Code sets the flag silently through setOn(); a finger flips it in endTracking(), which reports
 * the change.
 */
#include "platform/ui/Switch.h"

#include <cmath>

#include "platform/ui/GraphicsContext.h"

namespace gw {

Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, {94, 27})) { setOpaque(false); }

void Switch::setFrame(const Rect& frame) { Control::setFrame(Rect(frame.origin, {94, 27})); }

void Switch::setOn(bool on, bool) { on_ = on; }

void Switch::endTracking(ViewTouch& touch, const ViewTouchEvent&) {
    if (!pointInside(touch.locationInView(this), nullptr)) return;
    // Flipped before the action goes out, so a receiver that asks isOn() gets the new state.
    on_ = !on_;
    sendActionsForControlEvents(ValueChanged);
}

std::string Switch::stateDescription() const {
    std::string base = Control::stateDescription();
    return base.empty() ? (on_ ? "on" : "off") : base + (on_ ? " on" : " off");
}

void Switch::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds().insetBy(0.5, 0.5);
    double r = 5;
    ctx.save();
    ctx.beginPath();
    ctx.addRoundedRect(b, r);
    ctx.clip();
    Color fill = on_ ? Color::rgb(0.16, 0.47, 0.94) : Color::white(0.93);
    ctx.setFillColor(fill);
    ctx.fillRect(b);
    Font font = Font::boldSystem(16);
    double knobW = 40;
    // With bounds at the origin the inset track runs from 0.5 to 93.5, so an on knob starts at
    // 53.5 and leaves 53 units for the label.
    Rect knob = on_ ? Rect(b.maxX() - knobW, b.y(), knobW, b.height()) : Rect(b.x(), b.y(), knobW, b.height());
    std::string label = on_ ? "ON" : "OFF";
    Rect free = on_ ? Rect(b.x(), b.y(), b.width() - knobW, b.height()) : Rect(b.x() + knobW, b.y(), b.width() - knobW, b.height());
    double tw = font.widthOf(label);
    ctx.drawTextLine(label, font, {std::floor(free.midX() - tw / 2), std::floor(free.midY() - font.lineHeight() / 2)},
                     on_ ? Color::white(1) : Color::white(0.45));
    ctx.setFillColor(isHighlighted() ? Color::white(0.85) : Color::white(0.98));
    ctx.setStrokeColor(Color::white(0.6));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addRoundedRect(knob, r);
    ctx.fillAndStrokePath();
    ctx.restore();
    // Drawn after restore(), since the clip would cut away the outer half of the line.
    ctx.setStrokeColor(Color::white(0.5));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addRoundedRect(b, r);
    ctx.strokePath();
}

}  // namespace gw
