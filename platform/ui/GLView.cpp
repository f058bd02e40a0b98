/*
 * Hands the view tree's touches on to the surface's touch target. Each handler turns both the
 * touches of its phase and the event's full list into the surface's format through the same
 * conversion, so a touch found in both reads alike. Without a target nothing is converted.
 */
#include "platform/ui/GLView.h"

#include "platform/ui/ViewTouch.h"

namespace gw {

Touch toSurfaceTouch(const ViewTouch& t) {
    Touch out;
    out.id = uint64_t(t.id());
    out.phase = t.phase();
    out.tapCount = t.tapCount();
    // Asking for the previous place in a null view gives it in window space, the same space as the
    // current one, so the target can subtract the two to get the movement.
    Point now = t.locationInWindow(), before = t.previousLocationInView(nullptr);
    out.location = {float(now.x), float(now.y)};
    out.previousLocation = {float(before.x), float(before.y)};
    out.timestamp = t.timestamp();
    return out;
}

TouchEvent toSurfaceEvent(const ViewTouchEvent& e) {
    TouchEvent out;
    out.timestamp = e.timestamp;
    for (ViewTouch* t : e.allTouches) out.allTouches.push_back(toSurfaceTouch(*t));
    return out;
}

namespace {

std::vector<Touch> convert(const ViewTouches& touches) {
    std::vector<Touch> out;
    for (ViewTouch* t : touches) out.push_back(toSurfaceTouch(*t));
    return out;
}

}  // namespace

void GLView::touchesBegan(const ViewTouches& t, const ViewTouchEvent& e) {
    if (target_) target_->touchesBegan(convert(t), toSurfaceEvent(e));
}
void GLView::touchesMoved(const ViewTouches& t, const ViewTouchEvent& e) {
    if (target_) target_->touchesMoved(convert(t), toSurfaceEvent(e));
}
void GLView::touchesEnded(const ViewTouches& t, const ViewTouchEvent& e) {
    if (target_) target_->touchesEnded(convert(t), toSurfaceEvent(e));
}
void GLView::touchesCancelled(const ViewTouches& t, const ViewTouchEvent& e) {
    if (target_) target_->touchesCancelled(convert(t), toSurfaceEvent(e));
}

}  // namespace gw
