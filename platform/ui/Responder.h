#pragma once
// Objects that take part in touch handling: views, view controllers and the window. A touch goes to
// the view under it; what that view does not handle travels up the chain of next responders (the
// view's controller when it is a controller's view, else its superview).

#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class ViewTouch;
class ViewTouchEvent;

// The touches of one call, all in the same phase.
using ViewTouches = std::vector<ViewTouch*>;

class Responder : public Object {
public:
    // The next object of the chain, or null at its end. Not retained.
    virtual Responder* nextResponder() const { return nullptr; }

    // Each default passes the call on to the next responder.
    virtual void touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event);
    virtual void touchesMoved(const ViewTouches& touches, const ViewTouchEvent& event);
    virtual void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event);
    virtual void touchesCancelled(const ViewTouches& touches, const ViewTouchEvent& event);
};

}  // namespace gw
