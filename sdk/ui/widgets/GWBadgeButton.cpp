/*
 * Keeps a badge that is the button's sibling, not its subview, at a fixed offset from the button.
 * awakeFromLayout records the offset once from the two frames; after that, changes of frame or
 * centre and layout passes go through positionBadge, which moves the badge but keeps its size.
 */
#include "sdk/ui/widgets/GWBadgeButton.h"

namespace gw {

void GWBadgeButton::setBadgeNumber(int number) {
    if (mBadgeView) mBadgeView->setValue(number);
}

int GWBadgeButton::badgeNumber() const { return mBadgeView ? mBadgeView->value() : 0; }

bool GWBadgeButton::connectOutlet(const std::string& name, Object* object) {
    auto* badge = dynamic_cast<GWBadgeView*>(object);
    if (name != "badgeView" || !badge) return false;
    mBadgeView = Ref<GWBadgeView>(badge);
    return true;
}

void GWBadgeButton::awakeFromLayout() {
    if (mBadgeView) {
        Rect b = mBadgeView->frame(), f = frame();
        // A badge at (90, 5) and a button at (20, 10) give (70, -5); moving the button to (40, 10)
        // then puts the badge at (110, 5).
        mBadgeOffset = {b.x() - f.x(), b.y() - f.y()};
    }
    // Before this is set positionBadge does nothing, so a frame set during loading cannot pull the
    // badge to a zero offset before the real one is read.
    mAwaken = true;
    positionBadge();
}

void GWBadgeButton::positionBadge() {
    if (!mAwaken || !mBadgeView) return;
    Rect b = mBadgeView->frame(), f = frame();
    mBadgeView->setFrame(Rect(f.x() + mBadgeOffset.x, f.y() + mBadgeOffset.y, b.width(), b.height()));
}

void GWBadgeButton::setFrame(const Rect& frame) {
    Button::setFrame(frame);
    positionBadge();
}

void GWBadgeButton::setCenter(Point center) {
    Button::setCenter(center);
    positionBadge();
}

void GWBadgeButton::layoutSubviews() {
    positionBadge();
    Button::layoutSubviews();
}

void GWBadgeButton::didMoveToSuperview() {
    Button::didMoveToSuperview();
    // A sibling does not follow the button into a new superview by itself. When the button is
    // being removed there is no superview, and the badge is left where it is.
    if (mBadgeView && superview()) superview()->insertSubviewAbove(mBadgeView.get(), this);
}

}  // namespace gw
