#pragma once
// Touches in the shape of the phone's: each finger on the screen is a touch with a phase, a tap count
// and a location in the receiving view, and every event carries all touches on the screen.
//
// Locations are in the phone's portrait view coordinates: points of a 320 × 480 view, x to the right
// and y downwards with the device upright. The game holds the device in landscape (home button on the
// right), so a point (sx, sy) of the 480 × 320 landscape screen is the view point (319 − sy, sx).

#include <cstdint>
#include <vector>

namespace gw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct ViewPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

struct Touch {
    uint64_t id = 0;            // the same for one finger from began to ended or cancelled
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;           // 1 for a single tap, 2 for the second tap of a double tap, ...
    ViewPoint location;         // where the finger is now, in view coordinates
    ViewPoint previousLocation; // where it was at the event before
    double timestamp = 0;       // run-loop time of the touch's last change
};

struct TouchEvent {
    double timestamp = 0;
    std::vector<Touch> allTouches;  // every touch on the screen, the changed ones among them
};

// A receiver of touch events (the GL view, later any view). The four operations are called with the
// touches that changed in this event and the whole event; defaults ignore them.
class TouchTarget {
public:
    virtual ~TouchTarget() = default;
    virtual void touchesBegan(const std::vector<Touch>& /*touches*/, const TouchEvent& /*event*/) {}
    virtual void touchesMoved(const std::vector<Touch>& /*touches*/, const TouchEvent& /*event*/) {}
    virtual void touchesEnded(const std::vector<Touch>& /*touches*/, const TouchEvent& /*event*/) {}
    virtual void touchesCancelled(const std::vector<Touch>& /*touches*/, const TouchEvent& /*event*/) {}
};

}  // namespace gw
