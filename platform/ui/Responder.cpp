/*
 * Holds the keyboard focus in one pointer shared by all responders, and passes unhandled touches
 * and keys along nextResponder until it answers null. The hooks run after the pointer has changed,
 * so they see the new state.
 */
#include "platform/ui/Responder.h"

namespace gw {
namespace {
Responder* gFirstResponder = nullptr;  // not retained
}  // namespace

Responder::~Responder() {
    if (gFirstResponder == this) gFirstResponder = nullptr;
}

Responder* Responder::firstResponder() { return gFirstResponder; }

bool Responder::becomeFirstResponder() {
    if (gFirstResponder == this) return true;
    // Asked before the current holder resigns, so that a responder unable to take the focus does
    // not cost the other one its own.
    if (!canBecomeFirstResponder()) return false;
    if (gFirstResponder && !gFirstResponder->resignFirstResponder()) return false;
    gFirstResponder = this;
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    // Not having the focus counts as success, and no hook runs.
    if (gFirstResponder != this) return true;
    if (!shouldResignFirstResponder()) return false;
    gFirstResponder = nullptr;
    didResignFirstResponder();
    return true;
}

void Responder::touchesBegan(const ViewTouches& t, const ViewTouchEvent& e) {
    if (Responder* next = nextResponder()) next->touchesBegan(t, e);
}
void Responder::touchesMoved(const ViewTouches& t, const ViewTouchEvent& e) {
    if (Responder* next = nextResponder()) next->touchesMoved(t, e);
}
void Responder::touchesEnded(const ViewTouches& t, const ViewTouchEvent& e) {
    if (Responder* next = nextResponder()) next->touchesEnded(t, e);
}
void Responder::touchesCancelled(const ViewTouches& t, const ViewTouchEvent& e) {
    if (Responder* next = nextResponder()) next->touchesCancelled(t, e);
}

void Responder::keyDown(const KeyEvent& e) {
    if (Responder* next = nextResponder()) next->keyDown(e);
}

void Responder::keyUp(const KeyEvent& e) {
    if (Responder* next = nextResponder()) next->keyUp(e);
}

}  // namespace gw
