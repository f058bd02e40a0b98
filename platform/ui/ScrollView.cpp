#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ViewTouch.h"

namespace gw {

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::setContentSize(Size s) {
    contentSize_ = s;
    setContentOffset(contentOffset());
}

Point ScrollView::maximumContentOffset() const {
    Size b = bounds().size;
    return {std::max(0.0, contentSize_.width - b.width), std::max(0.0, contentSize_.height - b.height)};
}

void ScrollView::setContentOffset(Point p, bool) {
    Point max = maximumContentOffset();
    p = {std::clamp(p.x, 0.0, max.x), std::clamp(p.y, 0.0, max.y)};
    Rect b = bounds();
    if (b.origin == p) return;
    setBounds(Rect(p, b.size));
    setNeedsLayout();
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
    if (!dragging_ && std::hypot(d.width, d.height) < kDragThreshold) return;
    if (!dragging_) {
        dragging_ = true;
        didBeginDragging();
    }
    setContentOffset({offsetAtStart_.x - d.width, offsetAtStart_.y - d.height});
}

void ScrollView::touchesEnded(const ViewTouches&, const ViewTouchEvent&) { dragging_ = false; }
void ScrollView::touchesCancelled(const ViewTouches&, const ViewTouchEvent&) { dragging_ = false; }

}  // namespace gw
