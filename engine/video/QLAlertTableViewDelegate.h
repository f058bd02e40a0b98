#pragma once
// The caller of a QLAlertTableView learns the choice through this.

namespace gw {
class Object;
}

class QLAlertTableViewDelegate {
public:
    virtual ~QLAlertTableViewDelegate() = default;
    // `row` is the chosen row, or -1 when the alert was cancelled; `context` is the object given to
    // the alert (may be null).
    virtual void didSelectRowAtIndex(int row, gw::Object* context) = 0;
};
