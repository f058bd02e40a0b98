#pragma once
// The header of the send page for a new challenge ("SendChallengeHeader"): the definition's icon and
// title (downloaded by the page's definition id; "Loading..." until then, and after a failed
// download), the game's wording of the challenge, a personal message, the send button (the page's
// submitChallenge) and, when the game offers it, "Try Again" to make a stronger challenge. The header
// keeps itself and its page alive while the definition downloads: until the download has answered, or
// has ended without an answer (refused, cancelled, or dropped when the SDK shuts down). Main thread
// only.

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/challenges/GWChallengeDefinition.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"
#include "sdk/ui/widgets/GWDefaultButton.h"
#include "sdk/ui/widgets/GWDefaultTextField.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWSendChallengeController;

class GWSendChallengeHeaderController : public ViewController, public GWTableControllerHeader, public GWCallbackable {
public:
    // Not retained, except while the definition downloads.
    void setSendChallengeController(GWSendChallengeController* page) { mSendChallengeController = page; }
    GWSendChallengeController* sendChallengeController() const { return mSendChallengeController; }

    // Shows `definition` (icon, title) with the page's challenge text.
    void setChallenge(GWChallengeDefinition* definition);
    bool finishedDownloadingChallenge() const { return mFinishedDownloadingChallenge; }
    // Whether the game offers a stronger challenge in place of this one.
    static bool allowCreateStrongerChallenge();
    // "Try Again": the game makes a stronger challenge, and the page closes.
    void createStrongerChallenge();
    // Closes the dashboard, then tells the game the send screen closed.
    void cancel();

    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* descriptionLabel() const { return mDescriptionLabel.get(); }
    GWDefaultButton* sendChallengeButton() const { return mSendChallengeButton.get(); }
    GWDefaultButton* tryAgainButton() const { return mTryAgainButton.get(); }
    GWImageView* challengeIconImageView() const { return mChallengeIconImageView.get(); }
    GWDefaultTextField* userMessageTextField() const { return mUserMessageTextField.get(); }

    void loadView() override;
    void viewDidLoad() override;
    void resizeView(View* contentView) override;
    bool canReceiveCallbacksNow() const override { return true; }
    std::string className() const override { return "GWSendChallengeHeaderController"; }

    void _newChallengeDefinitionDownloaded(GWPaginatedSeries& series);
    void _challengeDefinitionDownloadFailed(Object*);

private:
    class DownloadWatch;
    void releaseRetainers();

    GWSendChallengeController* mSendChallengeController = nullptr;  // not retained
    bool mFinishedDownloadingChallenge = false;
    Ref<View> mDescriptionContainer;
    Ref<Label> mTitleLabel, mDescriptionLabel;
    Ref<GWImageView> mChallengeIconImageView;
    Ref<GWDefaultTextField> mUserMessageTextField;
    Ref<GWDefaultButton> mSendChallengeButton, mTryAgainButton;
    // Held while the definition downloads, so that a closed page is not answered when freed.
    Ref<Object> mSelfRetainer, mParentRetainer;
};

}  // namespace gw
