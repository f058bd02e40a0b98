/*
 * Shows a finished challenge above a single button whose meaning depends on the outcome.
 * setChallenge picks the title and stores the matching action in mAction: send the result back,
 * try again, or just close. A press runs whatever is stored, and the header's height follows the
 * button's place.
 */
#include "sdk/dashboard/game/GWCompletedChallengeHeaderController.h"

#include "sdk/dashboard/game/GWGameViews.h"
#include "sdk/dashboard/game/GWSendChallengeController.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/services/challenges/GWChallenge.h"

namespace gw {

void GWCompletedChallengeHeaderController::loadView() {
    // The height is the button's lower edge plus 10 (251 + 37 + 10), the same rule as in
    // resizeView.
    auto view = make<View>(Rect(0, 0, 320, 298));
    view->setBackgroundColor(Color::clear());
    mChallengeDescriptionContainer = make<GWChallengeDetailFrame>();
    view->addSubview(mChallengeDescriptionContainer);
    mPersonalMessageLabel = gwAddLabel(view.get(), Rect(10, 190, 300, 18), 13, true, gwGameTitleColor());
    mPersonalMessageLabel->setText("Personal message:");
    mUserMessageTextField = GWSendChallengeController::makeUserMessageField(Rect(10, 210, 300, 31));
    view->addSubview(mUserMessageTextField);
    mActionButton = GWDefaultButton::greenButton(Rect(40, 251, 240, 37));
    mActionButton->addTarget(this, [this](Control&) { onActionButtonPressed(); }, TouchUpInside);
    view->addSubview(mActionButton);
    setView(view);
}

void GWCompletedChallengeHeaderController::setChallenge(GWChallengeToUser* copy) {
    // Makes sure loadView has run, since the views used below are created there.
    view();
    mChallengeDescriptionContainer->setChallengeToUser(copy);
    GWChallenge* challenge = copy ? copy->challenge() : nullptr;
    GWChallengeDefinition* definition = challenge ? challenge->challengeDefinition() : nullptr;
    // True only if the copy, its challenge and its definition exist, so the branch below may use
    // them unchecked.
    const bool multiAttempt = definition && definition->multiAttempt();
    // A won challenge without a send page falls through to "Try Again".
    if (multiAttempt && copy->result() == GWChallengeToUser::kResultWon && mSendChallengeController) {
        mActionButton->setTitle("Send Result As Challenge");
        // The action keeps a plain pointer, so the page must still exist when the button is
        // pressed.
        GWSendChallengeController* page = mSendChallengeController;
        mAction = [page] { page->submitChallengeBack(); };
        page->toggleSelectionOfUser(challenge->challenger());
        mUserMessageTextField->setCloseKeyboardOnReturn(true);
        mUserMessageTextField->setManageScrollViewOnFocus(true);
    } else {
        if (multiAttempt) {
            mActionButton->setTitle("Try Again");
            mAction = [this] { tryAgainPressed(); };
        } else {
            mActionButton->setTitle("OK");
            mAction = [this] { cancel(); };
        }
        // There is no message to write, so the button moves up under the bubble: 118 + 48 + 20
        // puts it at 186, and the header shrinks to 233.
        mPersonalMessageLabel->setHidden(true);
        mUserMessageTextField->setHidden(true);
        Rect f = mActionButton->frame();
        f.origin.y = mChallengeDescriptionContainer->frame().origin.y + mChallengeDescriptionContainer->speechBubble()->frame().maxY() + 20;
        mActionButton->setFrame(f);
    }
    // Comes last because the button may have moved.
    resizeView(view()->superview());
}

void GWCompletedChallengeHeaderController::onActionButtonPressed() {
    // The action can close the screen and release this header; the reference keeps it, and the
    // running mAction inside it, alive until the call returns.
    Ref<GWCompletedChallengeHeaderController> keep(this);
    if (mAction) mAction();
}

void GWCompletedChallengeHeaderController::tryAgainPressed() {
    Ref<GWCompletedChallengeHeaderController> keep(this);
    // The game is told before the screen closes; without a delegate the button only closes it.
    if (GWChallengeDelegate* delegate = GameweaveSession::getChallengeDelegate()) delegate->userRestartedChallenge();
    cancel();
}

void GWCompletedChallengeHeaderController::cancel() {
    Ref<GWCompletedChallengeHeaderController> keep(this);
    GWSendChallengeController::closeScreen(true);
}

void GWCompletedChallengeHeaderController::resizeView(View* contentView) {
    View* header = view();
    // Without a superview the header keeps its own width.
    const double width = contentView ? contentView->frame().width() : header->frame().width();
    header->setFrame(Rect(0, 0, width, mActionButton->frame().maxY() + 10));
}

}  // namespace gw
