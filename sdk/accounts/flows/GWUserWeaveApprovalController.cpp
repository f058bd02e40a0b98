/*
 * Builds the consent page in code and hands the player's answer to GameweaveLogin.
 * setApprovedDelegate has to be called before a button is pressed, because the handlers use the
 * stored delegates. viewWillAppear turns error screens off, and dismiss, on the declining path,
 * turns them on again.
 */
#include "sdk/accounts/flows/GWUserWeaveApprovalController.h"

#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {

void GWUserWeaveApprovalController::setApprovedDelegate(const GWDelegate& approved, const GWDelegate& denied) {
    mApprovedDelegate = approved;
    mDeniedDelegate = denied;
}

void GWUserWeaveApprovalController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    // Left empty here; viewDidLoad writes the game's name into it.
    mAppNameLabel = GWAccountViews::label(root.get(), Rect(20, 24, w - 40, 30), "", 20, true);
    GWAccountViews::label(root.get(), Rect(30, 64, w - 60, 100),
                          "Gameweave keeps your scores and achievements, finds your friends and lets you play "
                          "online. Your game asks your permission to connect you.",
                          14, false);
    // Both buttons are placed from the bottom edge: on a page 320 high this one spans 220 to 260
    // and the next 268 to 304.
    auto use = GWAccountViews::button(root.get(), Rect(w / 2 - 150, b.height() - 100, 300, 40), "Use Gameweave", this,
                                      [this] { clickedUseWeave(); });
    use->setTag(kUseButtonTag);
    GWAccountViews::button(root.get(), Rect(w / 2 - 150, b.height() - 52, 300, 36), "No Thanks", this,
                           [this] { clickedDontUseWeave(); }, true);
    setView(root);
}

void GWUserWeaveApprovalController::viewDidLoad() {
    GWViewController::viewDidLoad();
    // The button is found by its tag because no member holds it; a view without such a button is
    // left as it is.
    if (auto* use = dynamic_cast<Button*>(GWViewHelper::findViewByTag(view(), kUseButtonTag))) {
        if (Picture* background = use->backgroundImage(StateNormal)) use->setBackgroundImage(background->stretchable(7, 7));
    }
    if (mAppNameLabel) mAppNameLabel->setText(GameweaveSession::applicationDisplayName() + " is Gameweave Enabled!");
}

void GWUserWeaveApprovalController::viewWillAppear(bool animated) {
    GameweaveSession::allowErrorScreens(false);
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(false, true);
    GWViewController::viewWillAppear(animated);
}

void GWUserWeaveApprovalController::clickedUseWeave() {
    Ref<GWUserWeaveApprovalController> keep(this);
    // The approved delegate is passed on, not invoked here, and this page does not dismiss itself
    // on approval.
    GameweaveLogin::userDidApproveWeave(true, mApprovedDelegate);
}

// The refusal is reported first, then the flow is dismissed, and the denied delegate runs last,
// when the dismissal has been requested. The local reference matters because mDeniedDelegate is a
// member read after dismiss, which may release this page.
void GWUserWeaveApprovalController::clickedDontUseWeave() {
    Ref<GWUserWeaveApprovalController> keep(this);
    GameweaveLogin::userDidApproveWeave(false);
    dismiss();
    mDeniedDelegate.invoke();
}

void GWUserWeaveApprovalController::dismiss() {
    GameweaveSession::allowErrorScreens(true);
    GameweaveLogin::dismissRootControllerOrItsModal();
}

}  // namespace gw
