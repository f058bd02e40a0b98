/*
 * Creates a fan club row's icon, title and badge once, and places the badge again on every layout
 * pass, because its position follows the content view's current width.
 */
#include "sdk/dashboard/discovery/GWFanClubCell.h"

#include "sdk/dashboard/discovery/GWDiscoveryViews.h"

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
    mTitleLabel = gwDiscoveryLabel(contentView(), Rect(52, 0, 200, kFanClubCellHeight), 16, true);
    mTitleLabel->setAutoresizingMask(FlexibleWidth);
    mBadgeView = GWBadgeView::redBadge();
    contentView()->addSubview(mBadgeView);
    setAccessoryType(Accessory::DisclosureIndicator);
}

void GWFanClubCell::layoutSubviews() {
    GWTableCellHelper::layoutSubviews();
    const Size badge = GWBadgeView::minimumSize();
    // Right-aligned with a 6 point margin and centred vertically: a 24 by 20 badge in a content
    // view 320 wide lands at x = 320 - 24 - 6 = 290, y = (50 - 20) / 2 = 15.
    mBadgeView->setFrame(Rect(contentView()->bounds().width() - badge.width - 6, (kFanClubCellHeight - badge.height) / 2, badge.width, badge.height));
}

}  // namespace gw
