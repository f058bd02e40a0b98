#pragma once
// An on/off switch of the phone's fixed size (94 × 27). A tap flips it and reports value-changed.

#include "platform/ui/Control.h"

namespace gw {

class Switch : public Control {
public:
    // Keeps `frame`'s origin; the size is always the natural one.
    explicit Switch(const Rect& frame = {});

    bool isOn() const { return on_; }
    // Sends no action.
    void setOn(bool on, bool animated = false);

    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override { (void)size; return {94, 27}; }
    void endTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayText() const override { return on_ ? "ON" : "OFF"; }
    std::string stateDescription() const override;

private:
    bool on_ = false;
};

}  // namespace gw
