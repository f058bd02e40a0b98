#pragma once
// A transparent view the account layouts may use to hold a control over everything else while it
// shows: adding a subview brings the trap to the front of its superview, and a subview about to leave
// sends it to the back. Point and hit tests are answered by its first subview, with the point turned
// into that subview's coordinates; without a subview the trap takes no touch. Main thread only.

#include "platform/ui/View.h"

namespace gw {

class GWUIInvisibleKeyboardTrap : public View {
public:
    explicit GWUIInvisibleKeyboardTrap(const Rect& frame = Rect());

    void didAddSubview(View* subview) override;
    void willRemoveSubview(View* subview) override;
    View* hitTest(Point point, const ViewTouchEvent* event) override;
    bool pointInside(Point point, const ViewTouchEvent* event) const override;

    std::string className() const override { return "GWUIInvisibleKeyboardTrap"; }
};

}  // namespace gw
