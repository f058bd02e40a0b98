/*
 * Lays out the row for a width of 320 points, with a centred icon at the left and the bold title
 * above a smaller green count line. Both labels stretch with the row; texts, picture and tap
 * operation are set from outside.
 */
#include "sdk/dashboard/invites/GWSelectInviteTypeCell.h"

#include "sdk/ui/widgets/GWColors.h"

namespace gw {

GWSelectInviteTypeCell::GWSelectInviteTypeCell() {
    setFrame(Rect(0, 0, 320, 54));
    setAccessoryType(Accessory::DisclosureIndicator);
    View* c = contentView();
    // A top of 11 centres the 32-point icon in the 54-point row: (54 - 32) / 2.
    mIconView = make<ImageView>(Rect(10, 11, 32, 32));
    mIconView->setContentMode(ContentMode::Center);
    c->addSubview(mIconView);
    mTitleLabel = make<Label>(Rect(52, 8, 230, 22));
    mTitleLabel->setFont(Font::boldSystem(16));
    mAmountSelectedLabel = make<Label>(Rect(52, 30, 230, 16));
    mAmountSelectedLabel->setFont(Font::system(12));
    mAmountSelectedLabel->setTextColor(GWColors::darkGreen());
    for (Label* label : {mTitleLabel.get(), mAmountSelectedLabel.get()}) {
        label->setBackgroundColor(Color::clear());
        label->setAutoresizingMask(FlexibleWidth);
        c->addSubview(label);
    }
}

}  // namespace gw
