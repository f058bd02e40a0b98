#pragma once
// "InviteComplete": the message that the invitation went out, with the invitation's icon in its
// frame; its button ends the flow (the continue call the compose page gives it). Main thread only.

#include "platform/ui/ImageView.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWInviteCompleteController : public GWShowMessageAndReturnController {
public:
    GWImageView* inviteIcon() const { return mInviteIcon.get(); }
    ImageView* inviteIconFrame() const { return mInviteIconFrame.get(); }

    void loadView() override;
    std::string className() const override { return "GWInviteCompleteController"; }

private:
    Ref<GWImageView> mInviteIcon;
    Ref<ImageView> mInviteIconFrame;
};

}  // namespace gw
