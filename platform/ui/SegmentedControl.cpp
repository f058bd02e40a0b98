/*
 * Splits its width evenly among the items and turns a touch into a pick. Tracking holds the
 * segment under the finger in pressed_; a release on that same segment stores it in selected_ and
 * sends ValueChanged. Hit testing and drawing both use segmentRect, so the segment that lights is
 * the one that was hit. Construction and a change of style also resize the control to fit its
 * items.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>

#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewTouch.h"

namespace gw {

namespace {
constexpr double kSegmentPadding = 10;
constexpr double kPlainHeight = 44;

// Measuring and drawing both take the font from here, so the widths from sizeThatFits match the
// words drawn.
Font segmentFont() { return Font::boldSystem(12); }
}  // namespace

SegmentedControl::SegmentedControl(std::vector<Item> items) : items_(std::move(items)) {
    setOpaque(false);
    sizeToFit();
}

std::string SegmentedControl::titleForSegment(int index) const {
    // An index out of range gives an empty title instead of reading past the items.
    return index >= 0 && index < numberOfSegments() ? items_[index].title : std::string();
}

Picture* SegmentedControl::imageForSegment(int index) const {
    return index >= 0 && index < numberOfSegments() ? items_[index].image.get() : nullptr;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // Any index out of range, kNoSegment included, clears the pick.
    selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle style) {
    style_ = style;
    sizeToFit();
}

Size SegmentedControl::sizeThatFits(Size) const {
    double widest = 0;
    for (const Item& item : items_) {
        // A title wins over a picture, as it does in draw; an item with neither adds no width of
        // its own.
        double w = !item.title.empty() ? segmentFont().widthOf(item.title) : item.image ? item.image->size().width : 0;
        widest = std::max(widest, w);
    }
    const double height = style_ == SegmentedControlStyle::Bar ? kBarHeight : kPlainHeight;
    // Three segments whose widest title is 40 come to (40 + 20) * 3 = 180.
    return {(widest + 2 * kSegmentPadding) * numberOfSegments(), height};
}

Rect SegmentedControl::segmentRect(int index) const {
    const Rect b = bounds();
    // With no items the width is 0, which avoids a division by zero.
    const double width = numberOfSegments() > 0 ? b.width() / numberOfSegments() : 0;
    return Rect(b.x() + index * width, b.y(), width, b.height());
}

int SegmentedControl::segmentAtPoint(Point point) const {
    for (int i = 0; i < numberOfSegments(); ++i)
        if (segmentRect(i).contains(point)) return i;
    return kNoSegment;
}

bool SegmentedControl::beginTracking(ViewTouch& touch, const ViewTouchEvent&) {
    pressed_ = segmentAtPoint(touch.locationInView(this));
    return pressed_ != kNoSegment;
}

bool SegmentedControl::continueTracking(ViewTouch& touch, const ViewTouchEvent&) {
    // The segment lights only while the finger stays on it.
    if (segmentAtPoint(touch.locationInView(this)) != pressed_) pressed_ = kNoSegment;
    // A lost press doesn't come back: kNoSegment matches no real segment, so sliding onto one
    // again leaves nothing pressed.
    return pressed_ != kNoSegment;
}

void SegmentedControl::endTracking(ViewTouch& touch, const ViewTouchEvent&) {
    // Copied and cleared first, so that no way out of this method leaves a segment lit.
    const int tapped = pressed_;
    pressed_ = kNoSegment;
    // Checked again because the finger may lift somewhere other than where the last move saw it.
    if (tapped == kNoSegment || segmentAtPoint(touch.locationInView(this)) != tapped) return;
    // A standing pick reports only a change; a momentary control reports every tap.
    if (!momentary_ && tapped == selected_) return;
    // An action may drop the last outside reference to the control, and selected_ is still written
    // after the actions run.
    Ref<SegmentedControl> keep(this);
    // Stored before sending, so that the actions read the new pick.
    selected_ = tapped;
    sendActionsForControlEvents(ValueChanged);
    if (momentary_) selected_ = kNoSegment;
}

void SegmentedControl::cancelTracking(const ViewTouchEvent&) { pressed_ = kNoSegment; }

std::string SegmentedControl::displayText() const {
    std::string text;
    for (const Item& item : items_) {
        // The separator waits for some text, so picture segments at the front add nothing.
        if (!text.empty()) text += " | ";
        text += item.title;
    }
    return text;
}

void SegmentedControl::draw(GraphicsContext& ctx, const Rect&) {
    const Rect b = bounds().insetBy(0.5, 0.5);
    const bool bar = style_ == SegmentedControlStyle::Bar;
    const Color base = bar ? Color{tint_.r * 0.8, tint_.g * 0.8, tint_.b * 0.8, 1} : Color::white(0.97);
    const Color lit = bar ? Color{tint_.r * 0.55, tint_.g * 0.55, tint_.b * 0.55, 1} : Color::rgb(0.25, 0.5, 0.9);
    const Color ink = bar ? Color::white(1) : Color::white(0.3);
    ctx.save();
    ctx.beginPath();
    ctx.addRoundedRect(b, 5);
    // The clip rounds the outer corners of the end segments, whose fills are plain rectangles.
    ctx.clip();
    ctx.setFillColor(base);
    ctx.fillRect(b);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Rect segment = segmentRect(i);
        // During a press, the pressed segment and the standing pick can both be lit. A momentary
        // control lights only the pressed one.
        const bool on = i == pressed_ || (i == selected_ && !momentary_);
        if (on) {
            ctx.setFillColor(lit);
            ctx.fillRect(segment);
        }
        if (i > 0) {
            ctx.setFillColor(bar ? Color::white(0, 0.4) : Color::white(0.6));
            ctx.fillRect(Rect(segment.x(), segment.y(), 1, segment.height()));
        }
        const Item& item = items_[i];
        if (!item.title.empty()) {
            const Font font = segmentFont();
            // Centres one line of text: a line height of 14 in a 44-high segment starts 15 down.
            const double y = segment.y() + (segment.height() - font.lineHeight()) / 2;
            ctx.drawText(item.title, font, Rect(segment.x(), y, segment.width(), font.lineHeight()), TextAlignment::Center,
                         on && !bar ? Color::white(1) : ink);
        } else if (item.image) {
            const Size s = item.image->size();
            ctx.drawImage(*item.image, Rect(segment.midX() - s.width / 2, segment.midY() - s.height / 2, s.width, s.height));
        }
    }
    // The clip is lifted before the border is stroked, as it would cut off the outer half of the
    // line.
    ctx.restore();
    ctx.setStrokeColor(bar ? Color::white(0, 0.4) : Color::white(0.55));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addRoundedRect(b, 5);
    ctx.strokePath();
}

}  // namespace gw
