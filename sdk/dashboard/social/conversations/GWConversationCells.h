#pragma once
// The rows of a conversation: a post as a speech bubble ("Conversation": green on the right for the
// local player, grey on the left for the other, at least kMinimumHeight high; a message waiting in the
// outbox marked as such in place of the date) and the line that says
// whether the other player is online ("OnlineStatus"). Views are made in code. Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/services/community/GWOnlineStatus.h"
#include "sdk/services/GWUser.h"

namespace gw {

class GWConversationCell : public GWTableCellHelper {
public:
    static constexpr double kMinimumHeight = 64;
    GWConversationCell();

    void onResourceChanged(Object* resource) override;
    // The author's picture: his profile.
    void clickedAuthorProfileView();

    GWImageView* authorPictureView() const { return mAuthorPictureView.get(); }
    Label* authorLabel() const { return mAuthorLabel.get(); }
    Label* bodyLabel() const { return mBodyLabel.get(); }
    Label* dateLabel() const { return mDateLabel.get(); }
    ImageView* greenBubbleView() const { return mGreenBubbleView.get(); }
    ImageView* greyBubbleView() const { return mGreyBubbleView.get(); }
    ImageView* bubbleView() const { return mBubbleView; }
    ImageView* arrowView() const { return mArrowView.get(); }
    GWUser* author() const { return mAuthor; }
    std::string className() const override { return "GWConversationCell"; }

private:
    Ref<GWImageView> mAuthorPictureView;
    Ref<Label> mAuthorLabel, mBodyLabel, mDateLabel;
    Ref<ImageView> mGreenBubbleView, mGreyBubbleView, mArrowView;
    ImageView* mBubbleView = nullptr;  // the bubble in use, one of the two above
    GWUser* mAuthor = nullptr;         // not retained: the post holds him
};

class GWOnlineStatusCell : public GWTableCellHelper {
public:
    GWOnlineStatusCell();
    // "<name> is ONLINE" or "<name> is offline".
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    GWOnlineStatus* status() const { return mStatus.get(); }
    std::string className() const override { return "GWOnlineStatusCell"; }

private:
    Ref<GWOnlineStatus> mStatus;  // retained
};

}  // namespace gw
