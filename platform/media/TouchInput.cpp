/*
 * Turns window pixels into portrait view points and follows one touch from press to release or
 * cancel. press(), move(), release() and cancel() update touch_ and then pass copies of it to the
 * target through deliver(). Without a touch begun by press() the other three return at once. The
 * last release is remembered so that the next press can count as a further tap.
 */
#include "platform/media/TouchInput.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"

namespace gw {

TouchInput::TouchInput(int scale, RunLoop* clock) : scale_(std::max(scale, 1)), clock_(clock) {}

double TouchInput::now() const { return (clock_ ? *clock_ : RunLoop::main()).now(); }

// The view's x is the flipped sy and its y is sx: screen point (100, 50) becomes view point (269,
// 100).
ViewPoint TouchInput::viewPointForScreenPoint(int sx, int sy) {
    sx = std::clamp(sx, 0, kScreenWidth - 1);
    sy = std::clamp(sy, 0, kScreenHeight - 1);
    // Whole numbers: the engine truncates locations, and a fraction could land it on the next point.
    return ViewPoint{static_cast<float>(kScreenHeight - 1 - sy), static_cast<float>(sx)};
}

ViewPoint TouchInput::viewPointForWindowPixel(int wx, int wy) const {
    // Floor division, so pixels left of or above the window clamp to the first point.
    auto toPoint = [this](int pixel) { return pixel < 0 ? -1 : pixel / scale_; };
    return viewPointForScreenPoint(toPoint(wx), toPoint(wy));
}

void TouchInput::press(int wx, int wy) {
    if (touching_) return;
    const double t = now();
    const ViewPoint at = viewPointForWindowPixel(wx, wy);
    const int sx = static_cast<int>(at.y);
    const int sy = kScreenHeight - 1 - static_cast<int>(at.x);
    // Both the time and the distance on each axis must fit. After a release with tapCount 2 at
    // (100, 50), a press 0.3 s later at (110, 45) counts 3, while one at (113, 50) starts again at
    // 1.
    const bool again = hadRelease_ && t - lastReleaseTime_ <= kMultiTapInterval &&
                       std::abs(sx - lastReleaseX_) <= kMultiTapDistance &&
                       std::abs(sy - lastReleaseY_) <= kMultiTapDistance;
    touching_ = true;
    touch_ = Touch{};
    touch_.id = nextId_++;
    touch_.tapCount = again ? lastTapCount_ + 1 : 1;
    touch_.location = at;
    touch_.previousLocation = at;
    touch_.timestamp = t;
    deliver(TouchPhase::Began);
}

void TouchInput::move(int wx, int wy) {
    if (!touching_) return;
    const ViewPoint at = viewPointForWindowPixel(wx, wy);
    if (at == touch_.location) return;  // the phone reports no motion within one point
    touch_.previousLocation = touch_.location;
    touch_.location = at;
    touch_.timestamp = now();
    deliver(TouchPhase::Moved);
}

void TouchInput::release(int wx, int wy) {
    if (!touching_) return;
    const ViewPoint at = viewPointForWindowPixel(wx, wy);
    touch_.previousLocation = touch_.location;
    touch_.location = at;
    touch_.timestamp = now();
    // Cleared before deliver(), so a target that presses again from its callback is not ignored.
    touching_ = false;
    hadRelease_ = true;
    lastReleaseTime_ = touch_.timestamp;
    lastReleaseX_ = static_cast<int>(at.y);
    lastReleaseY_ = kScreenHeight - 1 - static_cast<int>(at.x);
    lastTapCount_ = touch_.tapCount;
    deliver(TouchPhase::Ended);
}

void TouchInput::cancel() {
    if (!touching_) return;
    touching_ = false;
    // Forgetting the release makes the next press count as tap 1.
    hadRelease_ = false;
    touch_.previousLocation = touch_.location;
    touch_.timestamp = now();
    deliver(TouchPhase::Cancelled);
}

void TouchInput::deliver(TouchPhase phase) {
    touch_.phase = phase;
    // The touch state has already moved on here, so a target set in mid-touch still gets the later
    // phases.
    if (!target_) return;
    TouchEvent event;
    event.timestamp = touch_.timestamp;
    event.allTouches.push_back(touch_);
    const std::vector<Touch> changed{touch_};
    switch (phase) {
        case TouchPhase::Began: target_->touchesBegan(changed, event); break;
        case TouchPhase::Moved: target_->touchesMoved(changed, event); break;
        case TouchPhase::Ended: target_->touchesEnded(changed, event); break;
        case TouchPhase::Cancelled: target_->touchesCancelled(changed, event); break;
        case TouchPhase::Stationary: break;
    }
}

}  // namespace gw
