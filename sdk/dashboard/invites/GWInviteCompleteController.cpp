#include "sdk/dashboard/invites/GWInviteCompleteController.h"

#include "sdk/dashboard/invites/GWInviteIcon.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

void GWInviteCompleteController::loadView() {
    GWShowMessageAndReturnController::loadView();
    View* root = view();
    // The icon above the message; the message and its button move down to make room. Held sideways the
    // dashboard's frame is lower: a smaller icon keeps the button on the page.
    const bool low = GWDashboardHost::current().isInLandscapeMode();
    const double room = low ? 50 : 70, frameSide = low ? 50 : 70, iconSide = low ? 40 : 56;
    for (View* moved : {static_cast<View*>(messageTitleLabel()), static_cast<View*>(messageLabel()),
                        static_cast<View*>(continueButton())}) {
        Rect frame = moved->frame();
        moved->setFrame(Rect(frame.x(), frame.y() + room, frame.width(), moved == messageLabel() ? 40 : frame.height()));
    }
    Rect button = continueButton()->frame();
    continueButton()->setFrame(Rect(button.x(), messageLabel()->frame().maxY() + 10, button.width(), button.height()));
    mInviteIconFrame = make<ImageView>(Rect(160 - frameSide / 2, room - frameSide - 2 + 14, frameSide, frameSide));
    mInviteIconFrame->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    root->addSubview(mInviteIconFrame);
    mInviteIcon = make<GWImageView>(Rect(160 - iconSide / 2, mInviteIconFrame->frame().y() + (frameSide - iconSide) / 2, iconSide, iconSide));
    mInviteIcon->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    root->addSubview(mInviteIcon);
    dressInviteIcon(mInviteIcon.get(), mInviteIconFrame.get());
}

}  // namespace gw
