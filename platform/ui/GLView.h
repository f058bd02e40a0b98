#pragma once
// The view that shows the GL surface's frame: the bottom layer of the screen. The compositor draws
// nothing for it (the frame is already there); touches that reach it (nothing above took them) are
// handed on in the surface's own touch format, so code written against the surface's touch target
// works unchanged inside the view tree.

#include "platform/media/TouchEvent.h"
#include "platform/ui/View.h"

namespace gw {

class GLView : public View {
public:
    explicit GLView(const Rect& frame = {}) : View(frame) {}

    bool isGLBacked() const override { return true; }

    // Where touches go; not retained (its owner clears it). Locations are in window space (the
    // phone's portrait points), as the surface gives them. Null drops them.
    void setTouchTarget(TouchTarget* target) { target_ = target; }
    TouchTarget* touchTarget() const { return target_; }

    void touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesMoved(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesCancelled(const ViewTouches& touches, const ViewTouchEvent& event) override;

private:
    TouchTarget* target_ = nullptr;  // not retained
};

// The surface's form of a view touch.
Touch toSurfaceTouch(const ViewTouch& touch);
// The surface's form of a view event: every touch down.
TouchEvent toSurfaceEvent(const ViewTouchEvent& event);

}  // namespace gw
