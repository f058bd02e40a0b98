#include "platform/ui/Responder.h"

namespace gw {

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

}  // namespace gw
