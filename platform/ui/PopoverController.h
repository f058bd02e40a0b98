#pragma once
// A popover, as a large screen shows one: a controller's view in a dark rounded frame whose arrow
// points at the rectangle or bar button it was presented from, above every window but alerts that come
// after it. A tap outside it dismisses it (when its delegate agrees, which is then told); the owner
// dismisses it in code too. While shown, the popover keeps itself alive.

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace gw {

class PopoverController;

// The sides the arrow may point to, as the phone numbers them: "up" puts the popover below its anchor.
enum PopoverArrowDirection : unsigned {
    PopoverArrowUp = 1,
    PopoverArrowDown = 2,
    PopoverArrowLeft = 4,
    PopoverArrowRight = 8,
    PopoverArrowAny = 15,
};

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    // A tap outside the popover: whether it goes.
    virtual bool popoverControllerShouldDismissPopover(PopoverController& popover) {
        (void)popover;
        return true;
    }
    // The popover went because of a tap outside it (not when its owner dismissed it).
    virtual void popoverControllerDidDismissPopover(PopoverController& popover) { (void)popover; }
};

class PopoverController : public Object {
public:
    explicit PopoverController(const Ref<ViewController>& content);
    ~PopoverController() override;

    ViewController* contentViewController() const { return content_.get(); }
    // The size the content is given (320 × 480 unless set), less what the screen cannot hold.
    Size popoverContentSize() const { return contentSize_; }
    void setPopoverContentSize(Size size);
    // Not retained.
    PopoverControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(PopoverControllerDelegate* delegate) { delegate_ = delegate; }

    // Shows the popover with its arrow at `rect` (in `view`'s space) on one of `arrowDirections`'
    // sides, the first in the order up, down, left, right where the content fits whole (else where
    // most of it fits). Fading in over 0.2 s when animated. Nothing when already shown or `view` is
    // null.
    void presentPopoverFromRect(const Rect& rect, View* view, unsigned arrowDirections, bool animated);
    // The same, pointing at a navigation bar's button.
    void presentPopoverFromBarButton(Button* button, unsigned arrowDirections, bool animated);
    // Takes it away (fading out over 0.2 s when animated); the delegate is not told.
    void dismissPopoverAnimated(bool animated);

    bool isPopoverVisible() const { return visible_; }
    // The side the arrow points to while shown (0 when hidden).
    unsigned popoverArrowDirection() const { return visible_ ? arrow_ : 0; }
    // The frame shown (arrow included), in the popover layer's space; null while hidden.
    View* popoverView() const;

    // A tap landed outside the popover (the backdrop reports it).
    void tappedOutside();

private:
    void place(const Rect& anchor);

    Ref<ViewController> content_;
    Size contentSize_{320, 480};
    PopoverControllerDelegate* delegate_ = nullptr;  // not retained
    Ref<View> backdrop_, frame_;
    unsigned arrow_ = 0;
    bool visible_ = false;
};

}  // namespace gw
