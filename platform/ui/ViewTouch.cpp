/*
 * Keeps a touch's current and previous points in window coordinates and converts them only when a
 * view asks, so the answer follows that view's geometry at the moment of the call.
 */
#include "platform/ui/ViewTouch.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace gw {

ViewTouch::ViewTouch(long id, Window* window, View* view, Point location, double timestamp, int tapCount)
    : id_(id), window_(window), view_(view), location_(location), previous_(location), timestamp_(timestamp),
      tapCount_(tapCount) {}

Point ViewTouch::locationInView(const View* view) const {
    return view ? view->convertPointFrom(location_, nullptr) : location_;
}

Point ViewTouch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFrom(previous_, nullptr) : previous_;
}

// Keeps the order of allTouches and is empty when none belongs to the view.
std::vector<ViewTouch*> ViewTouchEvent::touchesForView(const View* view) const {
    std::vector<ViewTouch*> out;
    for (ViewTouch* t : allTouches)
        if (t->view() == view) out.push_back(t);
    return out;
}

}  // namespace gw
