/*
 * Maps a value between a minimum and a maximum to a thumb position, and a finger's position back
 * to a value. thumbCenterX does the first and continueTracking the second; both take the thumb's
 * travel as the bounds' width less one thumb, which keeps the thumb inside the ends. beginTracking
 * has to come first, since it records the grab offset and starting value that the later calls use.
 * Pictures set for the control's state give the sizes and the look, with plain shapes standing in
 * where there are none.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/GraphicsContext.h"

namespace gw {

Slider::Slider(const Rect& frame) : Control(frame) { setOpaque(false); }

void Slider::setValue(float v, bool) {
    // A NaN would pass through the clamp and spoil every position worked out from the value, so it
    // is dropped and the old value stays.
    if (!std::isfinite(v)) return;
    value_ = std::clamp(v, min_, max_);
}

void Slider::setMinimumValue(float v) {
    min_ = v;
    // The maximum is pulled along to keep min_ <= max_, which std::clamp requires. With a range of
    // 0 to 1, a minimum of 5 gives 5 to 5 and a value of 5.
    if (max_ < min_) max_ = min_;
    // Clamps the value to the new range without sending any action.
    setValue(value_);
}

void Slider::setMaximumValue(float v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

Picture* Slider::lookup(const std::map<unsigned, Ref<Picture>>& m, unsigned state) {
    // An entry holding a null picture still counts as found, so that state gets the plain shape
    // and not the normal state's picture.
    if (auto it = m.find(state); it != m.end()) return it->second.get();
    if (auto it = m.find(StateNormal); it != m.end()) return it->second.get();
    return nullptr;
}

void Slider::setMinimumTrackImage(const Ref<Picture>& i, unsigned s) { minTrack_[s] = i; }
void Slider::setMaximumTrackImage(const Ref<Picture>& i, unsigned s) { maxTrack_[s] = i; }
void Slider::setThumbImage(const Ref<Picture>& i, unsigned s) { thumb_[s] = i; }
Picture* Slider::minimumTrackImage(unsigned s) const { return lookup(minTrack_, s); }
Picture* Slider::maximumTrackImage(unsigned s) const { return lookup(maxTrack_, s); }
Picture* Slider::thumbImage(unsigned s) const { return lookup(thumb_, s); }

Size Slider::thumbSize() const {
    if (Picture* t = thumbImage(state())) return t->size();
    return {23, 23};
}

Size Slider::sizeThatFits(Size size) const { return {size.width, 23}; }

Rect Slider::trackRect() const {
    Rect b = bounds();
    // The minimum track's picture sets the height for both sides; the maximum track's is drawn
    // into the same rectangle.
    Picture* track = minimumTrackImage(state());
    double h = track ? track->size().height : 9;
    return Rect(b.x(), b.midY() - h / 2, b.width(), h);
}

double Slider::thumbCenterX(float v) const {
    Rect b = bounds();
    double tw = thumbSize().width;
    double span = std::max(0.0, b.width() - tw);
    // An empty range puts the thumb at the left end instead of dividing by zero. For 0 to 1 in a
    // 223-wide slider with a 23-wide thumb, 0.25 lands at 11.5 + 200 * 0.25 = 61.5.
    double f = max_ > min_ ? (v - min_) / (max_ - min_) : 0;
    return b.x() + tw / 2 + span * f;
}

Rect Slider::thumbRect() const {
    Size t = thumbSize();
    return Rect(thumbCenterX(value_) - t.width / 2, bounds().midY() - t.height / 2, t.width, t.height);
}

bool Slider::pointInside(Point p, const ViewTouchEvent*) const {
    Rect b = bounds();
    // A slider lower than its thumb takes touches over the thumb's full height: at 10 high with a
    // 23-high thumb, 11.5 points either side of the middle.
    double h = std::max(b.height(), thumbSize().height);
    return p.x >= b.minX() && p.x < b.maxX() && p.y >= b.midY() - h / 2 && p.y < b.midY() + h / 2;
}

bool Slider::beginTracking(ViewTouch& touch, const ViewTouchEvent&) {
    Point p = touch.locationInView(this);
    // Only the thumb can be grabbed (with a little room around it).
    if (!thumbRect().insetBy(-10, -10).contains(p)) return false;
    // Remembers how far off centre the thumb was caught, so that it doesn't jump to the finger on
    // the first move.
    grabOffset_ = p.x - thumbCenterX(value_);
    valueAtGrab_ = value_;
    return true;
}

bool Slider::continueTracking(ViewTouch& touch, const ViewTouchEvent&) {
    Point p = touch.locationInView(this);
    // The tiny floor avoids a division by zero when the thumb is as wide as the slider.
    double span = std::max(1e-9, bounds().width() - thumbSize().width);
    // The reverse of thumbCenterX: 223 wide, thumb 23, caught 3 right of centre, a finger at 114.5
    // gives (114.5 - 3 - 11.5) / 200 = 0.5.
    double f = (p.x - grabOffset_ - bounds().x() - thumbSize().width / 2) / span;
    float old = value_;
    setValue(float(min_ + std::clamp(f, 0.0, 1.0) * (max_ - min_)));
    // Compared after clamping, so dragging on past an end sends nothing.
    if (continuous_ && value_ != old) sendActionsForControlEvents(ValueChanged);
    return true;
}

void Slider::endTracking(ViewTouch& touch, const ViewTouchEvent& event) {
    // Takes in the release point first; a continuous slider reports that last change from there,
    // while the other kind reports once, below, if the drag changed the value.
    continueTracking(touch, event);
    if (!continuous_ && value_ != valueAtGrab_) sendActionsForControlEvents(ValueChanged);
}

void Slider::cancelTracking(const ViewTouchEvent&) {}

std::string Slider::stateDescription() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "value=%.2f", double(value_));
    std::string base = Control::stateDescription();
    return base.empty() ? buf : base + " " + buf;
}

void Slider::draw(GraphicsContext& ctx, const Rect&) {
    unsigned s = state();
    Rect track = trackRect();
    double split = thumbCenterX(value_);
    Picture* minT = minimumTrackImage(s);
    Picture* maxT = maximumTrackImage(s);
    // Each track part is drawn whole and clipped at the thumb, so that its rounded end stays put.
    ctx.save();
    ctx.clipToRect(Rect(track.x(), track.y() - 1, split - track.x(), track.height() + 2));
    if (minT) {
        ctx.drawImage(*minT, track);
    } else {
        ctx.setFillColor(Color::rgb(0.2, 0.45, 0.9));
        ctx.beginPath();
        ctx.addRoundedRect(track.insetBy(0, 1.5), 3);
        ctx.fillPath();
    }
    ctx.restore();
    ctx.save();
    ctx.clipToRect(Rect(split, track.y() - 1, track.maxX() - split, track.height() + 2));
    if (maxT) {
        ctx.drawImage(*maxT, track);
    } else {
        ctx.setFillColor(Color::white(0.95));
        ctx.setStrokeColor(Color::white(0.6));
        ctx.setLineWidth(1);
        ctx.beginPath();
        // On the default 9-point track this is 5 high, and its 1-point stroke brings it to 6, the
        // same as the filled side.
        ctx.addRoundedRect(track.insetBy(0.5, 2), 3);
        ctx.fillAndStrokePath();
    }
    ctx.restore();
    // The thumb goes on last, to cover the join between the two track parts.
    Rect thumb = thumbRect();
    if (Picture* t = thumbImage(s)) {
        ctx.drawImage(*t, thumb);
    } else {
        ctx.setFillColor(isHighlighted() ? Color::white(0.85) : Color::white(0.98));
        ctx.setStrokeColor(Color::white(0.55));
        ctx.setLineWidth(1);
        ctx.beginPath();
        ctx.addEllipseInRect(thumb.insetBy(0.5, 0.5));
        ctx.fillAndStrokePath();
    }
}

}  // namespace gw
