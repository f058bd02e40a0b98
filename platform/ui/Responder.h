#pragma once
// Objects that take part in touch handling: views, view controllers and the window. A touch goes to
// the view under it; what that view does not handle travels up the chain of next responders (the
// view's controller when it is a controller's view, else its superview).

#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class Touch;
class TouchEvent;

// The touches of one call, all in the same phase.
using Touches = std::vector<Touch*>;

class Responder : public Object {
public:
    // The next object of the chain, or null at its end. Not retained.
    virtual Responder* nextResponder() const { return nullptr; }

    // Each default passes the call on to the next responder.
    virtual void touchesBegan(const Touches& touches, const TouchEvent& event);
    virtual void touchesMoved(const Touches& touches, const TouchEvent& event);
    virtual void touchesEnded(const Touches& touches, const TouchEvent& event);
    virtual void touchesCancelled(const Touches& touches, const TouchEvent& event);
};

}  // namespace gw
