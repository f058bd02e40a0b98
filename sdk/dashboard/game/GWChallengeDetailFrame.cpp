/*
 * Builds the views of a challenge's description at fixed positions and fills them from one
 * player's copy of a challenge. The constructor makes the views once; setChallengeToUser then
 * changes only texts, pictures and visibility, so it can be called again for another copy. It
 * walks from the copy to the challenge, and from there to the definition and the challenger, and a
 * missing link empties just the views that depend on it.
 */
#include "sdk/dashboard/game/GWChallengeDetailFrame.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/dashboard/game/GWGameViews.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeToUser.h"

namespace gw {
namespace {

// The frames passed in suit a width of 320 (70 + 240 leaves a margin of 10); the flexible width
// lets the labels follow a wider parent.
Ref<Label> label(View* parent, const Rect& frame, double size, bool bold, Color color) {
    Ref<Label> l = gwAddLabel(parent, frame, size, bold, color);
    l->setAutoresizingMask(FlexibleWidth);
    return l;
}

}  // namespace

GWChallengeDetailFrame::GWChallengeDetailFrame(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    const Color dark = gwGameTitleColor(), grey = gwGameDetailColor();
    mChallengeIconPictureView = make<GWImageView>(Rect(10, 10, 50, 50));
    addSubview(mChallengeIconPictureView);
    mTitleLabel = label(this, Rect(70, 10, 240, 20), 16, true, dark);
    mDescriptionLabel = label(this, Rect(70, 32, 240, 34), 12, false, grey);
    mDescriptionLabel->setNumberOfLines(2);
    mResultIcon = make<ImageView>(Rect(70, 70, 20, 20));
    mResultIcon->setHidden(true);
    addSubview(mResultIcon);
    mResultLabel = label(this, Rect(96, 70, 214, 20), 13, true, dark);
    mResultLabel->setHidden(true);
    mChallengerProfilePictureView = make<GWImageView>(Rect(10, 100, 50, 50));
    addSubview(mChallengerProfilePictureView);
    mChallengerNameLabel = label(this, Rect(70, 98, 240, 18), 13, true, dark);
    // The bubble stretches around the challenger's message; its arrow points at the picture.
    mSpeechBubble = make<ImageView>(Rect(70, 118, 240, 48));
    // A picture that fails to load has to be caught here because stretchable is called on it; the
    // arrow below just passes on what was loaded.
    if (Ref<Picture> bubble = GWImageLoader::loadImage("GWChallengeSpeechBubble.png")) mSpeechBubble->setImage(bubble->stretchable(8, 16));
    addSubview(mSpeechBubble);
    mSpeechBubbleArrow = make<ImageView>(Rect(62, 130, 10, 14));
    mSpeechBubbleArrow->setImage(GWImageLoader::loadImage("GWChallengeSpeechBubbleArrow.png"));
    mSpeechBubbleArrow->setTransform(AffineTransform::rotation(3.14159265358979323846));
    addSubview(mSpeechBubbleArrow);
    // A child of the bubble, so its frame counts from the bubble's corner: 10 + 220 leaves 10 of
    // the bubble's 240 on the right.
    mChallengerUserMessageLabel = label(mSpeechBubble.get(), Rect(10, 4, 220, 40), 12, false, grey);
    mChallengerUserMessageLabel->setNumberOfLines(2);
    // Sits on the lower edge: y is 176 for the default height of 186.
    mFrameArrow = make<ImageView>(Rect(0, frame.height() - 10, 20, 10));
    addSubview(mFrameArrow);
    mChallengerNameLabel->setText("From ");
}

// Null is accepted: it empties the texts and still counts as set.
void GWChallengeDetailFrame::setChallengeToUser(GWChallengeToUser* copy) {
    mHasChallengeToUserBeenSet = true;
    GWChallenge* challenge = copy ? copy->challenge() : nullptr;
    GWChallengeDefinition* definition = challenge ? challenge->challengeDefinition() : nullptr;
    mChallengeIconPictureView->setDefaultImage(GWImageLoader::loadImage("GWDefaultChallengeIcon.png"));
    mChallengeIconPictureView->setImageUrl(definition ? definition->iconUrl() : "");
    mTitleLabel->setText(definition ? definition->title() : "");
    // Comes from the challenge itself, so it shows even when the definition is missing and the
    // title is empty.
    mDescriptionLabel->setText(challenge ? challenge->challengeDescription() : "");
    mResultLabel->setText(copy ? copy->formattedResultDescription() : "");
    mResultLabel->setHidden(false);
    // A result may have no icon name; the picture is then cleared, so that the icon of an earlier
    // copy does not stay.
    std::optional<std::string> icon = copy ? GWChallengeToUser::getChallengeResultIconName(copy->result()) : std::nullopt;
    mResultIcon->setImage(icon ? GWImageLoader::loadImage(*icon) : nullptr);
    mResultIcon->setHidden(false);
    GWUser* challenger = challenge ? challenge->challenger() : nullptr;
    mChallengerNameLabel->setText(challenger ? challenger->name() : "");
    mChallengerUserMessageLabel->setText(challenge ? challenge->userMessage() : "");
    GWGamePageLinks::useProfilePictureFromUser(mChallengerProfilePictureView.get(), challenger);
}

}  // namespace gw
