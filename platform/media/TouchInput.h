#pragma once
// Turns mouse (and touch-screen) input on the window into the phone's touch events. The window shows
// the 480 × 320 landscape screen scaled by a whole factor; the pixel under the mouse is mapped to its
// screen point and from there to the phone's portrait view coordinates (see TouchEvent.h), so that the
// engine's landscape mapping (x = py, y = 319 − px) gives back that screen point at any scale.
//
// The window back-end feeds it from SDL; tests call the same operations to inject input.

#include <cstdint>

#include "platform/media/TouchEvent.h"

namespace gw {

class RunLoop;

class TouchInput {
public:
    static constexpr int kScreenWidth = 480;   // the landscape screen, in points
    static constexpr int kScreenHeight = 320;
    // A press this soon after a release, this close to it (in screen points), counts one tap more.
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr int kMultiTapDistance = 12;

    // `scale` is the window's pixels per screen point (at least 1). Timestamps come from `clock`
    // (not retained; it must outlive this object), the main run loop when null.
    explicit TouchInput(int scale, RunLoop* clock = nullptr);

    // The receiver of the events; not retained, null drops them. Its owner clears it before it goes.
    void setTarget(TouchTarget* target) { target_ = target; }
    TouchTarget* target() const { return target_; }

    int scale() const { return scale_; }

    // The view point of window pixel (wx, wy). Pixels outside the window are clamped to its edge.
    ViewPoint viewPointForWindowPixel(int wx, int wy) const;
    // The view point of a landscape screen point, for tests that think in screen points.
    static ViewPoint viewPointForScreenPoint(int sx, int sy);

    // Mouse input in window pixels. A press begins a touch, motion while pressed moves it, a release
    // ends it; motion without a press and a second press while pressed are ignored.
    void press(int wx, int wy);
    void move(int wx, int wy);
    void release(int wx, int wy);
    // Cancels the touch in progress (the window lost the mouse); nothing when there is none.
    void cancel();
    bool isTouching() const { return touching_; }

private:
    void deliver(TouchPhase phase);
    double now() const;

    int scale_;
    RunLoop* clock_;
    TouchTarget* target_ = nullptr;
    bool touching_ = false;
    Touch touch_;
    uint64_t nextId_ = 1;
    // The last release, for counting taps.
    bool hadRelease_ = false;
    double lastReleaseTime_ = 0;
    int lastReleaseX_ = 0;
    int lastReleaseY_ = 0;
    int lastTapCount_ = 0;
};

}  // namespace gw
