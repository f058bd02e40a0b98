#pragma once
// Objects that take part in touch handling: views, view controllers and the window. A touch goes to
// the view under it; what that view does not handle travels up the chain of next responders (the
// view's controller when it is a controller's view, else its superview).

#include <vector>

#include "platform/foundation/Object.h"
#include "platform/media/KeyEvent.h"

namespace gw {

class ViewTouch;
class ViewTouchEvent;

// The touches of one call, all in the same phase.
using ViewTouches = std::vector<ViewTouch*>;

class Responder : public Object {
public:
    // Views and controllers end on the main thread, where they are drawn and where their engines live,
    // whatever thread lets them go (see Object::endOnMainThread).
    Responder() { endOnMainThread(); }
    ~Responder() override;

    // The next object of the chain, or null at its end. Not retained.
    virtual Responder* nextResponder() const { return nullptr; }

    // Each default passes the call on to the next responder.
    virtual void touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event);
    virtual void touchesMoved(const ViewTouches& touches, const ViewTouchEvent& event);
    virtual void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event);
    virtual void touchesCancelled(const ViewTouches& touches, const ViewTouchEvent& event);
    // Keys of the window's keyboard, sent to the first responder. Each default passes the key on.
    virtual void keyDown(const KeyEvent& event);
    virtual void keyUp(const KeyEvent& event);

    // Keyboard focus: one responder at a time receives typed text (a text field while editing).
    // The default takes no focus.
    virtual bool canBecomeFirstResponder() const { return false; }
    // Takes the focus from the current first responder (which must agree to resign). Answers whether
    // this responder has it now.
    virtual bool becomeFirstResponder();
    // Whether the responder would give the focus up if asked (the phone's default: yes).
    virtual bool canResignFirstResponder() const { return true; }
    // Gives the focus up; answers false when the responder refuses (a field whose delegate says no).
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return firstResponder() == this; }
    // The responder with the focus, or null. Not retained; a responder that dies lets go of it.
    static Responder* firstResponder();

protected:
    // Hooks around gaining and losing the focus; the defaults agree and do nothing.
    virtual bool shouldResignFirstResponder() { return true; }
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

}  // namespace gw
