#include "sdk/dashboard/invites/GWInviteCompleteController.h"

#include "sdk/dashboard/invites/GWInviteIcon.h"

namespace gw {

void GWInviteCompleteController::loadView() {
    GWShowMessageAndReturnController::loadView();
    View* root = view();
    // The icon above the message; the message and its button move down to make room.
    for (View* moved : {static_cast<View*>(messageTitleLabel()), static_cast<View*>(messageLabel()),
                        static_cast<View*>(continueButton())}) {
        Rect frame = moved->frame();
        moved->setFrame(Rect(frame.x(), frame.y() + 70, frame.width(), moved == messageLabel() ? 40 : frame.height()));
    }
    Rect button = continueButton()->frame();
    continueButton()->setFrame(Rect(button.x(), messageLabel()->frame().maxY() + 10, button.width(), button.height()));
    mInviteIconFrame = make<ImageView>(Rect(125, 12, 70, 70));
    mInviteIconFrame->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    root->addSubview(mInviteIconFrame);
    mInviteIcon = make<GWImageView>(Rect(132, 19, 56, 56));
    mInviteIcon->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    root->addSubview(mInviteIcon);
    dressInviteIcon(mInviteIcon.get(), mInviteIconFrame.get());
}

}  // namespace gw
