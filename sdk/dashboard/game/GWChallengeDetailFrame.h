#pragma once
// The description of one challenge at the top of its pages: the challenge's icon, title and
// description, the result with its icon, and the challenger's picture, name and message in a speech
// bubble. Until a challenge is set the texts are empty and the name reads "From ". Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWChallengeToUser;

class GWChallengeDetailFrame : public View {
public:
    explicit GWChallengeDetailFrame(const Rect& frame = Rect(0, 0, 320, 186));

    void setChallengeToUser(GWChallengeToUser* challenge);
    bool hasChallengeToUserBeenSet() const { return mHasChallengeToUserBeenSet; }

    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* descriptionLabel() const { return mDescriptionLabel.get(); }
    Label* resultLabel() const { return mResultLabel.get(); }
    ImageView* resultIcon() const { return mResultIcon.get(); }
    ImageView* speechBubble() const { return mSpeechBubble.get(); }
    GWImageView* challengeIconPictureView() const { return mChallengeIconPictureView.get(); }
    GWImageView* challengerProfilePictureView() const { return mChallengerProfilePictureView.get(); }
    Label* challengerNameLabel() const { return mChallengerNameLabel.get(); }
    Label* challengerUserMessageLabel() const { return mChallengerUserMessageLabel.get(); }
    std::string className() const override { return "GWChallengeDetailFrame"; }

private:
    bool mHasChallengeToUserBeenSet = false;
    Ref<Label> mTitleLabel, mDescriptionLabel, mResultLabel, mChallengerNameLabel, mChallengerUserMessageLabel;
    Ref<ImageView> mResultIcon, mSpeechBubble, mSpeechBubbleArrow, mFrameArrow;
    Ref<GWImageView> mChallengeIconPictureView, mChallengerProfilePictureView;
};

}  // namespace gw
