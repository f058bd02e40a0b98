#pragma once
// A received invitation ("Invite"): the inviting player's picture, the game, "Invited by <name>", the
// player's message, and a mark while the invitation is unviewed. Main thread only.

#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWInviteCell : public GWTableCellHelper {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    bool hasConstantHeight() const override { return true; }
    void onResourceChanged(Object* resource) override;

    GWImageView* inviteIcon() const { return mInviteIcon.get(); }
    Label* gameTitle() const { return mGameTitle.get(); }
    Label* invitedBy() const { return mInvitedBy.get(); }
    Label* userMessage() const { return mUserMessage.get(); }
    View* freshnessIndicator() const { return mFreshnessIndicator.get(); }
    std::string className() const override { return "GWInviteCell"; }

private:
    Ref<GWImageView> mInviteIcon;
    Ref<Label> mGameTitle, mInvitedBy, mUserMessage;
    Ref<View> mFreshnessIndicator;
};

}  // namespace gw
