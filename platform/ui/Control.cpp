/*
 * Turns the touches a view receives into control events and runs the actions registered for them.
 * The touch handlers update the inside, tracking and highlight flags, call the tracking hooks for
 * subclasses, and send their events once the highlight is up to date. While they run hooks and
 * actions they hold a reference to the control, because that code may drop the last one held
 * elsewhere.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace gw {

Control::Control(const Rect& frame) : View(frame) {}

void Control::addTarget(const void* target, Action action, unsigned events) {
    if (!action || !events) return;
    actions_.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
    // Bits are cleared first and emptied registrations erased after: one for TouchDown |
    // TouchUpInside (0x41) that loses TouchDown stays with 0x40.
    for (auto& r : actions_)
        if (!target || r.target == target) r.events &= ~events;
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](const Registration& r) { return r.events == 0; }),
                   actions_.end());
}

bool Control::hasActions(unsigned events) const {
    return std::any_of(actions_.begin(), actions_.end(), [&](const Registration& r) { return r.events & events; });
}

void Control::sendActionsForControlEvents(unsigned events) {
    Ref<Control> keep(this);
    // A copy: an action may add or remove registrations.
    auto actions = actions_;
    // A registration runs once even when several of its bits match. One removed by an earlier
    // action still runs in this round, since the copy keeps it.
    for (auto& r : actions)
        if (r.events & events) r.action(*this);
}

void Control::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Set directly and not through setHighlighted, so stateDidChange runs once for both changes.
    if (!on) highlighted_ = false;
    stateDidChange();
    setNeedsLayout();
}

void Control::setSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    stateDidChange();
    setNeedsLayout();
}

void Control::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    stateDidChange();
    setNeedsLayout();
}

unsigned Control::state() const {
    unsigned s = StateNormal;
    if (highlighted_) s |= StateHighlighted;
    if (!enabled_) s |= StateDisabled;
    if (selected_) s |= StateSelected;
    return s;
}

bool Control::beginTracking(ViewTouch&, const ViewTouchEvent&) { return true; }
bool Control::continueTracking(ViewTouch&, const ViewTouchEvent&) { return true; }
void Control::endTracking(ViewTouch&, const ViewTouchEvent&) {}
void Control::cancelTracking(const ViewTouchEvent&) {}

void Control::touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event) {
    if (!enabled_ || touches.empty()) return;  // a disabled control swallows its touches
    ViewTouch& t = *touches.front();
    Ref<Control> keep(this);
    touchInside_ = true;
    tracking_ = beginTracking(t, event);
    setHighlighted(true);
    sendActionsForControlEvents(t.tapCount() > 1 ? (TouchDown | TouchDownRepeat) : TouchDown);
}

void Control::touchesMoved(const ViewTouches& touches, const ViewTouchEvent& event) {
    if (!enabled_ || touches.empty()) return;
    ViewTouch& t = *touches.front();
    Ref<Control> keep(this);
    // The old value tells crossing from staying: a finger that leaves sends TouchDragOutside |
    // TouchDragExit (0x28), and while it stays out TouchDragOutside alone.
    bool wasInside = touchInside_;
    touchInside_ = pointInside(t.locationInView(this), &event);
    setHighlighted(touchInside_);
    // A false answer ends the hook calls for this touch, while the events below go on.
    if (tracking_) tracking_ = continueTracking(t, event);
    unsigned events = touchInside_ ? TouchDragInside : TouchDragOutside;
    if (touchInside_ != wasInside) events |= touchInside_ ? TouchDragEnter : TouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) {
    if (!enabled_ || touches.empty()) return;
    ViewTouch& t = *touches.front();
    Ref<Control> keep(this);
    touchInside_ = pointInside(t.locationInView(this), &event);
    if (tracking_) endTracking(t, event);
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside_ ? TouchUpInside : TouchUpOutside);
    // Cleared after the actions, which can still read through isTouchInside() where the finger
    // lifted.
    touchInside_ = false;
}

void Control::touchesCancelled(const ViewTouches&, const ViewTouchEvent& event) {
    // There is no enabled check here, so a control disabled during a touch still drops its flags.
    Ref<Control> keep(this);
    if (tracking_) cancelTracking(event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(TouchCancel);
}

std::string Control::stateDescription() const {
    std::string s;
    if (!enabled_) s += "disabled ";
    if (selected_) s += "selected ";
    if (highlighted_) s += "highlighted ";
    if (!s.empty()) s.pop_back();
    return s;
}

}  // namespace gw
