/*
 * Keeps a touch's points in root coordinates and converts them on request, so the answer follows
 * the view's geometry at the time of the call.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace gw {

// Both points start equal, so a new touch shows no movement.
Touch::Touch(long id, Window* window, View* view, Point location, double timestamp, int tapCount)
    : id_(id), window_(window), view_(view), location_(location), previous_(location), timestamp_(timestamp),
      tapCount_(tapCount) {}

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFrom(location_, nullptr) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFrom(previous_, nullptr) : previous_;
}

std::vector<Touch*> TouchEvent::touchesForView(const View* view) const {
    std::vector<Touch*> out;
    for (Touch* t : allTouches)
        if (t->view() == view) out.push_back(t);
    return out;
}

}  // namespace gw
