#pragma once
// One finger (or the mouse) on the screen as views see it, and the event that carries the touches of
// one moment. The phases are the media layer's (TouchPhase).

#include <vector>

#include "platform/foundation/Object.h"
#include "platform/media/TouchEvent.h"
#include "platform/ui/Geometry.h"

namespace gw {

class View;
class Window;

class ViewTouch : public Object {
public:
    ViewTouch(long id, Window* window, View* view, Point locationInWindow, double timestamp, int tapCount);

    long id() const { return id_; }
    TouchPhase phase() const { return phase_; }
    // The view the touch began in; it keeps receiving the touch until it ends. Retained.
    View* view() const { return view_.get(); }
    Window* window() const { return window_; }
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }

    // Where the touch is (was at the previous event) in the coordinates of `view`; null means the
    // window.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point locationInWindow() const { return location_; }

private:
    friend class Window;
    long id_;
    TouchPhase phase_ = TouchPhase::Began;
    Window* window_;  // not retained: the window outlives its touches
    Ref<View> view_;
    Point location_, previous_;
    double timestamp_;
    int tapCount_;
};

class ViewTouchEvent {
public:
    double timestamp = 0;
    // Every touch that is down, or ending, at this moment. Not retained; valid during the call.
    std::vector<ViewTouch*> allTouches;
    // The touches of allTouches that belong to `view`.
    std::vector<ViewTouch*> touchesForView(const View* view) const;
};

}  // namespace gw
