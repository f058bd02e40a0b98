#pragma once
// A view that tracks touches and reports what happened as control events to its registered actions.

#include <functional>
#include <vector>

#include "platform/ui/ViewTouch.h"
#include "platform/ui/View.h"

namespace gw {

// Control events (bit mask).
enum ControlEvent : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    AllTouchEvents = 0xFFFu,
    AllEvents = 0xFFFFFFFFu,
};

// Control states (bit mask); Normal is no bit.
enum ControlState : unsigned { StateNormal = 0, StateHighlighted = 1, StateDisabled = 2, StateSelected = 4 };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    explicit Control(const Rect& frame = {});

    // Calls `action` whenever one of `events` happens. `target` names the registration for
    // removeTarget(); it is not retained and may be null. Actions run in the order they were added.
    void addTarget(const void* target, Action action, unsigned events);
    // Drops `target`'s registrations for `events` (a null target drops everyone's).
    void removeTarget(const void* target, unsigned events);
    // Runs the actions registered for any of `events`.
    void sendActionsForControlEvents(unsigned events);
    // Whether anything is registered for one of `events`.
    bool hasActions(unsigned events) const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isSelected() const { return selected_; }
    void setSelected(bool on);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    unsigned state() const;

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // Tracking hooks for subclasses; answering false from begin or continue stops tracking.
    virtual bool beginTracking(ViewTouch& touch, const ViewTouchEvent& event);
    virtual bool continueTracking(ViewTouch& touch, const ViewTouchEvent& event);
    virtual void endTracking(ViewTouch& touch, const ViewTouchEvent& event);
    virtual void cancelTracking(const ViewTouchEvent& event);

    void touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesMoved(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesCancelled(const ViewTouches& touches, const ViewTouchEvent& event) override;

    std::string stateDescription() const override;

protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() {}

private:
    struct Registration {
        const void* target;
        Action action;
        unsigned events;
    };
    std::vector<Registration> actions_;
    bool enabled_ = true, selected_ = false, highlighted_ = false;
    bool tracking_ = false, touchInside_ = false;
};

}  // namespace gw
