#pragma once
// The invite-type page's header ("SelectInviteTypeHeader"): the invitation's icon in its frame and
// the game's incentive for inviting ("enticeLabel"), as tall as its text. Views are made in code.
// Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWSelectInviteTypeHeaderController : public ViewController, public GWTableControllerHeader {
public:
    Label* enticeLabel() const { return mEnticeLabel.get(); }
    GWImageView* inviteIcon() const { return mInviteIcon.get(); }
    ImageView* inviteIconFrame() const { return mInviteIconFrame.get(); }
    // Shows `text` as the incentive, wrapped.
    void setEnticeText(const std::string& text);

    void loadView() override;
    // The table's width; ends 10 points under the incentive.
    void resizeView(View* contentView) override;
    std::string className() const override { return "GWSelectInviteTypeHeaderController"; }

private:
    Ref<Label> mEnticeLabel;
    Ref<GWImageView> mInviteIcon;
    Ref<ImageView> mInviteIconFrame;
};

}  // namespace gw
