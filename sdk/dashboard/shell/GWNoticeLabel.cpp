/*
 * Sets up a hidden two-line strip and, when shown, fits it to its superview's current width.
 */
#include "sdk/dashboard/shell/GWNoticeLabel.h"

#include "platform/ui/Font.h"

namespace gw {

GWNoticeLabel::GWNoticeLabel(double width) : Label(Rect(0, 0, width, kHeight)) {
    setFont(Font::boldSystem(12));
    setTextColor(Color::white(1));
    setBackgroundColor(Color::rgb(0.62, 0.12, 0.10, 0.92));
    setTextAlignment(TextAlignment::Center);
    setNumberOfLines(2);
    setAutoresizingMask(FlexibleWidth);
    setHidden(true);
}

// Add the label to a view first: without a superview it is unhidden but keeps its old frame and
// place.
void GWNoticeLabel::show(const std::string& text) {
    setText(text);
    setHidden(text.empty());
    if (text.empty()) return;
    View* over = superview();
    if (!over) return;
    setFrame(Rect(0, 0, over->bounds().width(), kHeight));
    over->bringSubviewToFront(this);
}

}  // namespace gw
