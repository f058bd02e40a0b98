/*
 * Ties a view's place among its siblings, and its answer to touches, to the subviews it holds.
 */
#include "sdk/accounts/flows/GWUIInvisibleKeyboardTrap.h"

#include "platform/ui/Color.h"

namespace gw {

GWUIInvisibleKeyboardTrap::GWUIInvisibleKeyboardTrap(const Rect& frame) : View(frame) {
    setOpaque(false);
    setBackgroundColor(Color::clear());
}

void GWUIInvisibleKeyboardTrap::didAddSubview(View* subview) {
    View::didAddSubview(subview);
    // A trap not yet in a superview has no siblings to be ordered among, so nothing is moved then.
    if (View* parent = superview()) parent->bringSubviewToFront(this);
}

// One removal is enough to send the trap back, even if other subviews remain.
void GWUIInvisibleKeyboardTrap::willRemoveSubview(View* subview) {
    View::willRemoveSubview(subview);
    if (View* parent = superview()) parent->sendSubviewToBack(this);
}

View* GWUIInvisibleKeyboardTrap::hitTest(Point point, const ViewTouchEvent* event) {
    // Null lets the search for a touched view go on behind the trap.
    if (subviews().empty()) return nullptr;
    View* first = subviews().front().get();
    return first->hitTest(convertPointTo(point, first), event);
}

bool GWUIInvisibleKeyboardTrap::pointInside(Point point, const ViewTouchEvent* event) const {
    if (subviews().empty()) return false;
    const View* first = subviews().front().get();
    return first->pointInside(convertPointTo(point, first), event);
}

}  // namespace gw
