#include "platform/ui/Responder.h"

namespace gw {

void Responder::touchesBegan(const Touches& t, const TouchEvent& e) {
    if (Responder* next = nextResponder()) next->touchesBegan(t, e);
}
void Responder::touchesMoved(const Touches& t, const TouchEvent& e) {
    if (Responder* next = nextResponder()) next->touchesMoved(t, e);
}
void Responder::touchesEnded(const Touches& t, const TouchEvent& e) {
    if (Responder* next = nextResponder()) next->touchesEnded(t, e);
}
void Responder::touchesCancelled(const Touches& t, const TouchEvent& e) {
    if (Responder* next = nextResponder()) next->touchesCancelled(t, e);
}

}  // namespace gw
