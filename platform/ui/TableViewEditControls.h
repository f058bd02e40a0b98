#pragma once
// The controls a table row shows while its table is editing: the round delete control at the row's
// left (a bar that turns upright while the row waits for the player to confirm) and the red confirm
// button at its right. The cell places them; its table decides what a tap on them does.

#include <string>

#include "platform/ui/Button.h"

namespace gw {

class TableViewDeleteControl : public Button {
public:
    // The room the control takes at the row's left; the row's content moves aside by as much.
    static constexpr double kWidth = 32;

    TableViewDeleteControl();
    bool isConfirming() const { return confirming_; }
    void setConfirming(bool on);
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string stateDescription() const override { return confirming_ ? "confirming" : ""; }

private:
    bool confirming_ = false;
};

class TableViewDeleteConfirmButton : public Button {
public:
    static constexpr double kHeight = 30, kMinWidth = 64, kRightMargin = 8;

    TableViewDeleteConfirmButton();
    // The title with room on each side, never narrower than kMinWidth.
    double preferredWidth() const;
    void draw(GraphicsContext& context, const Rect& rect) override;
};

}  // namespace gw
