/*
 * Resizes and scrolls the scroll view around a text field as the keyboard comes and goes. The
 * delegate hears the show and hide notifications: on show it saves the scroll view's height and
 * shrinks it to end at the keyboard, on hide it puts the height back. One flag pairs the two
 * steps. The field creates the delegate only when an option is first switched on.
 */
#include "sdk/ui/widgets/GWDefaultTextField.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/WindowGameweave.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

GWDefaultTextFieldDelegate::GWDefaultTextFieldDelegate(GWDefaultTextField* owner) : mOwner(owner) {
    auto& center = NotificationCenter::defaultCenter();
    mShow = center.observe(Keyboard::kDidShowNotification, nullptr, [this](const Notification& n) { keyboardDidShow(n); });
    mHide = center.observe(Keyboard::kDidHideNotification, nullptr, [this](const Notification&) { keyboardDidHide(); });
}

GWDefaultTextFieldDelegate::~GWDefaultTextFieldDelegate() = default;

bool GWDefaultTextFieldDelegate::textFieldShouldReturn(TextField& field) {
    if (closeKeyboardOnReturn) field.resignFirstResponder();
    return true;
}

ScrollView* GWDefaultTextFieldDelegate::getScrollView() const {
    View* super = mOwner ? mOwner->superview() : nullptr;
    if (auto* scroll = dynamic_cast<ScrollView*>(super)) return scroll;
    return super ? dynamic_cast<ScrollView*>(super->superview()) : nullptr;
}

void GWDefaultTextFieldDelegate::keyboardDidShow(const Notification& n) {
    // A second show notification while the keyboard is up would save the already shrunken height
    // as the one to restore.
    if (mIsKeyboardShown) return;
    ScrollView* scroll = getScrollView();
    if (manageScrollViewOnFocus && scroll) {
        double keyboard = WindowGameweave::GWgetKeyboardSize(n.userInfo).height;
        // The scroll view's own origin (its bounds' origin is where it has scrolled to).
        double originY = scroll->convertPointTo(scroll->bounds().origin, GWDashboardHost::current().topLevelView()).y;
        Rect f = scroll->frame();
        mViewHeightWithoutKeyboard = f.height();
        ViewAnimation::begin("fieldKeyboard");
        ViewAnimation::setDuration(0.3);
        // Only the height changes. With a dashboard 480 high, a keyboard of 216 and the scroll
        // view starting at 44, it becomes 480 - 216 - 44 = 220.
        scroll->setFrame(Rect(f.x(), f.y(), f.width(), GWDashboardHost::current().dashboardBounds().height() - keyboard - originY));
        ViewAnimation::commit();
        GWViewHelper::scrollFieldIntoView(scroll, mOwner);
    }
    mIsKeyboardShown = true;
}

void GWDefaultTextFieldDelegate::keyboardDidHide() {
    if (!mIsKeyboardShown) return;
    ScrollView* scroll = getScrollView();
    if (manageScrollViewOnFocus && scroll) {
        Rect f = scroll->frame();
        ViewAnimation::begin("fieldKeyboard");
        ViewAnimation::setDuration(0.3);
        scroll->setFrame(Rect(f.x(), f.y(), f.width(), mViewHeightWithoutKeyboard));
        ViewAnimation::commit();
    }
    mIsKeyboardShown = false;
}

// Focus can arrive while the keyboard is already up, when keyboardDidShow returns early, so the
// field is scrolled into view here too.
void GWDefaultTextFieldDelegate::textFieldDidBeginEditing(TextField&) {
    if (!manageScrollViewOnFocus) return;
    if (ScrollView* scroll = getScrollView()) GWViewHelper::scrollFieldIntoView(scroll, mOwner);
}

GWDefaultTextFieldDelegate* GWDefaultTextField::ensureDelegate() {
    if (!mIntermediateDelegate) {
        mIntermediateDelegate = std::make_unique<GWDefaultTextFieldDelegate>(this);
        setDelegate(mIntermediateDelegate.get());
    }
    return mIntermediateDelegate.get();
}

bool GWDefaultTextField::decodeLayoutProperty(const std::string& key, const Value& value) {
    // A non-boolean value is refused even under a known key, with the same false as an unknown
    // key.
    if (!value.isBool()) return false;
    if (key == "closeKeyboardOnReturn") setCloseKeyboardOnReturn(value.asBool());
    else if (key == "manageScrollViewOnFocus") setManageScrollViewOnFocus(value.asBool());
    else return false;
    return true;
}

void GWDefaultTextField::setCloseKeyboardOnReturn(bool on) {
    // Both options start out false, so switching one off before a delegate exists needs no
    // delegate and no keyboard observers.
    if (!on && !mIntermediateDelegate) return;
    ensureDelegate()->closeKeyboardOnReturn = on;
}

void GWDefaultTextField::setManageScrollViewOnFocus(bool on) {
    if (!on && !mIntermediateDelegate) return;
    ensureDelegate()->manageScrollViewOnFocus = on;
}

}  // namespace gw
