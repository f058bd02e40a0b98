/*
 * Scrolls by moving the bounds' origin. A touch records where the finger and the offset started,
 * and each move sets the offset to that start less the finger's travel, through setContentOffset,
 * which clamps it, asks for layout and tells the delegate. Ending a drag settles it on a page when
 * paging is on and keeps the indicators up a little longer. Their frames are worked out from the
 * offset and the run loop's clock whenever asked for, and drawOverSubviews paints those that
 * aren't empty.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewTouch.h"

namespace gw {
namespace {
constexpr double kScrollIndicatorLinger = 0.5;  // seconds the indicators stay after a drag or a flash
constexpr double kScrollIndicatorThickness = 3;
constexpr double kScrollIndicatorInset = 2;
constexpr double kScrollIndicatorMinLength = 7;
}  // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::setContentSize(Size s) {
    contentSize_ = s;
    // Setting the offset it already has clamps it to the new size: in a 400-high view, content cut
    // from 1000 to 600 pulls an offset of 500 back to 200.
    setContentOffset(contentOffset());
}

Point ScrollView::maximumContentOffset() const {
    Size b = bounds().size;
    // Content shorter than the view gives 0, which pins that axis and keeps the upper bound of the
    // clamp from falling below its lower one.
    return {std::max(0.0, contentSize_.width - b.width), std::max(0.0, contentSize_.height - b.height)};
}

void ScrollView::setContentOffset(Point p, bool) {
    Point max = maximumContentOffset();
    p = {std::clamp(p.x, 0.0, max.x), std::clamp(p.y, 0.0, max.y)};
    Rect b = bounds();
    // Dragging on past an end clamps to the same offset and stops here, so the delegate hears only
    // real moves.
    if (b.origin == p) return;
    setBounds(Rect(p, b.size));
    setNeedsLayout();
    // Told last, so the delegate reads the new offset from the view.
    if (scrollDelegate_) scrollDelegate_->didScroll(*this);
}

void ScrollView::touchesBegan(const ViewTouches& touches, const ViewTouchEvent&) {
    if (touches.empty()) return;
    // In the superview's space: the view's own space moves while scrolling.
    touchStart_ = touches.front()->locationInView(superview());
    offsetAtStart_ = contentOffset();
    dragging_ = false;
}

void ScrollView::touchesMoved(const ViewTouches& touches, const ViewTouchEvent&) {
    if (touches.empty() || !scrollEnabled_) return;
    Point p = touches.front()->locationInView(superview());
    // The drag is measured in the view's own axes, which a transform may turn.
    AffineTransform inv = transform().inverted();
    Size d = inv.applyToSize({p.x - touchStart_.x, p.y - touchStart_.y});
    // The threshold counts only until the drag starts; after that, moves back near the starting
    // point still scroll.
    if (!dragging_ && std::hypot(d.width, d.height) < kDragThreshold) return;
    if (!dragging_) {
        dragging_ = true;
        didBeginDragging();
    }
    // Measured from the start of the touch, not from the last move, so clamping loses nothing. A
    // finger 30 points up from an offset of 100 gives 130.
    setContentOffset({offsetAtStart_.x - d.width, offsetAtStart_.y - d.height});
}

void ScrollView::touchesEnded(const ViewTouches&, const ViewTouchEvent&) {
    if (!dragging_) return;
    dragging_ = false;
    indicatorsShownUntil_ = RunLoop::main().now() + kScrollIndicatorLinger;
    if (!pagingEnabled_) return;
    Size page = bounds().size;
    Point p = contentOffset();
    // With pages 320 wide, an offset of 170 settles on 320 and one of 150 on 0. The size check
    // avoids dividing by zero.
    if (page.width > 0) p.x = std::round(p.x / page.width) * page.width;
    if (page.height > 0) p.y = std::round(p.y / page.height) * page.height;
    setContentOffset(p, true);
}

void ScrollView::touchesCancelled(const ViewTouches&, const ViewTouchEvent&) {
    if (dragging_) indicatorsShownUntil_ = RunLoop::main().now() + kScrollIndicatorLinger;
    dragging_ = false;
}

void ScrollView::flashScrollIndicators() { indicatorsShownUntil_ = RunLoop::main().now() + kScrollIndicatorLinger; }

Rect ScrollView::horizontalScrollIndicatorFrame() const {
    Rect b = bounds();
    bool shown = dragging_ || RunLoop::main().now() < indicatorsShownUntil_;
    if (!showsHorizontal_ || !shown || contentSize_.width <= b.width() || b.width() <= 0) return {};
    double track = b.width() - 2 * kScrollIndicatorInset;
    // A 320-wide view on 1280 of content has a track of 316 and a bar of 79. The minimum keeps the
    // bar visible on very long content.
    double length = std::max(kScrollIndicatorMinLength, track * b.width() / contentSize_.width);
    double travel = maximumContentOffset().x;
    double at = travel > 0 ? (track - length) * std::clamp(b.x() / travel, 0.0, 1.0) : 0;
    // The bounds' origin is added because drawing is in content coordinates; without it the bar
    // would scroll away with the content.
    return Rect(b.x() + kScrollIndicatorInset + at, b.maxY() - kScrollIndicatorInset - kScrollIndicatorThickness,
                length, kScrollIndicatorThickness);
}

Rect ScrollView::verticalScrollIndicatorFrame() const {
    Rect b = bounds();
    bool shown = dragging_ || RunLoop::main().now() < indicatorsShownUntil_;
    if (!showsVertical_ || !shown || contentSize_.height <= b.height() || b.height() <= 0) return {};
    double track = b.height() - 2 * kScrollIndicatorInset;
    double length = std::max(kScrollIndicatorMinLength, track * b.height() / contentSize_.height);
    double travel = maximumContentOffset().y;
    double at = travel > 0 ? (track - length) * std::clamp(b.y() / travel, 0.0, 1.0) : 0;
    return Rect(b.maxX() - kScrollIndicatorInset - kScrollIndicatorThickness, b.y() + kScrollIndicatorInset + at,
                kScrollIndicatorThickness, length);
}

void ScrollView::drawOverSubviews(GraphicsContext& ctx, const Rect&) {
    for (const Rect& bar : {horizontalScrollIndicatorFrame(), verticalScrollIndicatorFrame()}) {
        if (bar.isEmpty()) continue;
        ctx.setFillColor(Color::white(0, 0.5));
        ctx.beginPath();
        ctx.addRoundedRect(bar, kScrollIndicatorThickness / 2);
        ctx.fillPath();
    }
}

}  // namespace gw
