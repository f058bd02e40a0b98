/*
 * Builds the header's views and derives its height from the incentive text. setEnticeText sizes
 * the label first, and resizeView then reads the label's bottom edge, so a new text needs both
 * calls in that order.
 */
#include "sdk/dashboard/invites/GWSelectInviteTypeHeaderController.h"

#include <algorithm>

#include "sdk/dashboard/invites/GWInviteHeaderText.h"
#include "sdk/dashboard/invites/GWInviteIcon.h"

namespace gw {

namespace {
constexpr double kTextLeft = 84;
constexpr double kTextTop = 12;
// Bottom of the icon frame: top 8 plus height 70.
constexpr double kIconBottom = 78;
}  // namespace

void GWSelectInviteTypeHeaderController::loadView() {
    auto root = make<View>(Rect(0, 0, 320, 88));
    root->setAutoresizingMask(FlexibleWidth);
    root->setBackgroundColor(Color::clear());
    mInviteIconFrame = make<ImageView>(Rect(8, 8, 70, 70));
    root->addSubview(mInviteIconFrame);
    mInviteIcon = make<GWImageView>(Rect(15, 15, 56, 56));
    root->addSubview(mInviteIcon);
    // Beside the icon, at least as low as it, so that the header (the label's bottom + 10) holds both.
    mEnticeLabel = make<Label>(Rect(kTextLeft, kTextTop, 320 - kTextLeft - 10, kIconBottom - kTextTop));
    dressInviteHeaderText(mEnticeLabel.get());
    mEnticeLabel->setNumberOfLines(0);
    mEnticeLabel->setAutoresizingMask(FlexibleWidth);
    root->addSubview(mEnticeLabel);
    dressInviteIcon(mInviteIcon.get(), mInviteIconFrame.get());
    setView(root);
}

void GWSelectInviteTypeHeaderController::setEnticeText(const std::string& text) {
    // Called for its effect: it makes sure loadView has run, since the label does not exist before
    // that.
    view();
    mEnticeLabel->setText(text);
    Rect frame = mEnticeLabel->frame();
    const Size fits = mEnticeLabel->sizeThatFits(Size{frame.width(), 1000});
    // The label is never shorter than 78 - 12 = 66 points. A text needing 40 stays at 66 and gives
    // a header of 12 + 66 + 10 = 88; one needing 90 gives 112.
    mEnticeLabel->setFrame(Rect(frame.x(), frame.y(), frame.width(), std::max(kIconBottom - kTextTop, fits.height)));
}

void GWSelectInviteTypeHeaderController::resizeView(View* contentView) {
    view();
    // Without a content view the width falls back to the 320 points used in loadView.
    const double width = contentView ? contentView->bounds().width() : 320;
    view()->setFrame(Rect(0, 0, width, mEnticeLabel->frame().maxY() + 10));
    view()->layoutIfNeeded();
}

}  // namespace gw
