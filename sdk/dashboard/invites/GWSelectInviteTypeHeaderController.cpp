#include "sdk/dashboard/invites/GWSelectInviteTypeHeaderController.h"

#include <algorithm>

#include "sdk/dashboard/invites/GWInviteHeaderText.h"
#include "sdk/dashboard/invites/GWInviteIcon.h"

namespace gw {

namespace {
constexpr double kTextLeft = 84;
constexpr double kTextTop = 12;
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
    mEnticeLabel = make<Label>(Rect(kTextLeft, kTextTop, 320 - kTextLeft - 10, 20));
    dressInviteHeaderText(mEnticeLabel.get());
    mEnticeLabel->setNumberOfLines(0);
    mEnticeLabel->setAutoresizingMask(FlexibleWidth);
    root->addSubview(mEnticeLabel);
    dressInviteIcon(mInviteIcon.get(), mInviteIconFrame.get());
    setView(root);
}

void GWSelectInviteTypeHeaderController::setEnticeText(const std::string& text) {
    view();
    mEnticeLabel->setText(text);
    Rect frame = mEnticeLabel->frame();
    const Size fits = mEnticeLabel->sizeThatFits(Size{frame.width(), 1000});
    mEnticeLabel->setFrame(Rect(frame.x(), frame.y(), frame.width(), text.empty() ? 0 : fits.height));
}

void GWSelectInviteTypeHeaderController::resizeView(View* contentView) {
    view();
    const double width = contentView ? contentView->bounds().width() : 320;
    const double bottom = std::max(mEnticeLabel->frame().maxY(), kIconBottom);
    view()->setFrame(Rect(0, 0, width, bottom + 10));
    view()->layoutIfNeeded();
}

}  // namespace gw
