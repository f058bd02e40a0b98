/*
 * Builds a menu row with an icon, a title and a badge in its content view. Creation gives the icon
 * and the title fixed places, while the badge is placed at each layout from its current size. What
 * the row shows and opens is left to its user.
 */
#include "sdk/dashboard/shell/GWFanClubCell.h"

namespace gw {

namespace {
constexpr double kFanClubCellHeight = 50;
}

void GWFanClubCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setFrame(Rect(0, 0, 320, kFanClubCellHeight));
    mIconView = make<ImageView>(Rect(9, 9, 32, 32));
    mIconView->setContentMode(ContentMode::Center);
    contentView()->addSubview(mIconView);
    mTitleLabel = make<Label>(Rect(52, 0, 200, kFanClubCellHeight));
    mTitleLabel->setFont(Font::boldSystem(16));
    mTitleLabel->setTextColor(Color::rgb(0.17, 0.17, 0.2));
    mTitleLabel->setBackgroundColor(Color::clear());
    mTitleLabel->setAutoresizingMask(FlexibleWidth);
    contentView()->addSubview(mTitleLabel);
    mBadgeView = GWBadgeView::redBadge();
    contentView()->addSubview(mBadgeView);
    setAccessoryType(Accessory::DisclosureIndicator);
}

void GWFanClubCell::layoutSubviews() {
    GWTableCellHelper::layoutSubviews();
    // Right-aligned at its own width, which grows with the count.
    const Size badge = mBadgeView->frame().size;
    // With a content view 300 points wide and a 20 by 20 badge: x is 274, y is 15.
    mBadgeView->setFrame(Rect(contentView()->bounds().width() - badge.width - 6, (kFanClubCellHeight - badge.height) / 2, badge.width, badge.height));
}

}  // namespace gw
