#pragma once
// The answer to a result the player posted ("CompletedChallengeHeader"): the challenge's description
// with the result, and one button. A won multi-attempt challenge: "Send Result As Challenge" with a
// personal message, sending the result back to the challenger (ticked on the page below when
// listed); another multi-attempt result: "Try Again"; a single attempt: "OK", which closes. Shown over
// the send page, or alone (no page) when there is nothing to send. Main thread only.

#include <functional>

#include "platform/ui/Label.h"
#include "sdk/dashboard/game/GWChallengeDetailFrame.h"
#include "sdk/services/challenges/GWChallengeToUser.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"
#include "sdk/ui/widgets/GWDefaultButton.h"
#include "sdk/ui/widgets/GWDefaultTextField.h"

namespace gw {

class GWSendChallengeController;

class GWCompletedChallengeHeaderController : public GWViewController, public GWTableControllerHeader {
public:
    // Not retained (the page owns this header); null when the header stands alone.
    void setSendChallengeController(GWSendChallengeController* page) { mSendChallengeController = page; }
    GWSendChallengeController* sendChallengeController() const { return mSendChallengeController; }

    // Shows `challenge` and sets the button for its result.
    void setChallenge(GWChallengeToUser* challenge);
    // Performs the button's action.
    void onActionButtonPressed();
    // "Try Again": the game plays the challenge again, and the header closes.
    void tryAgainPressed();
    // Closes the dashboard, then tells the game the result screen closed.
    void cancel();

    GWChallengeDetailFrame* challengeDescriptionContainer() const { return mChallengeDescriptionContainer.get(); }
    GWDefaultButton* actionButton() const { return mActionButton.get(); }
    GWDefaultTextField* userMessageTextField() const { return mUserMessageTextField.get(); }
    Label* personalMessageLabel() const { return mPersonalMessageLabel.get(); }

    void loadView() override;
    void resizeView(View* contentView) override;
    bool canReceiveCallbacksNow() const override { return true; }
    std::string className() const override { return "GWCompletedChallengeHeaderController"; }

private:
    GWSendChallengeController* mSendChallengeController = nullptr;  // not retained
    Ref<GWChallengeDetailFrame> mChallengeDescriptionContainer;
    Ref<GWDefaultButton> mActionButton;
    Ref<GWDefaultTextField> mUserMessageTextField;
    Ref<Label> mPersonalMessageLabel;
    std::function<void()> mAction;  // the button's target and action
};

}  // namespace gw
