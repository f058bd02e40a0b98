/*
 * Shows a title, a message and one button, and on a tap picks a single way back from what was set
 * beforehand and from where the page stands. The layout route (connectOutlet and actionNamed) and
 * the built route (loadView) fill the same three members and end in the same clickedContinue.
 * While the page is on screen it also switches the active intro flow, if there is one, to its full
 * frame.
 */
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/widgets/GWColors.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

void GWShowMessageAndReturnController::clickedContinue() {
    // Leaving the stack may drop the last reference to this page, so it holds itself until the
    // method has returned.
    Ref<GWShowMessageAndReturnController> keep(this);
    NavigationController* nav = navigationController();
    if (mControllerToPopTo) {
        // Moved into a local, so the page gives up its hold on the target while the target stays
        // alive through the pop. A target wins over the continuation even when there is no
        // navigation controller to pop.
        Ref<ViewController> target = std::move(mControllerToPopTo);
        if (nav) nav->popToViewController(target.get(), true);
    } else if (mContinueInvocation) {
        mContinueInvocation();
    } else if (nav && (!nav->parentViewController() || !nav->parentViewController()->modalViewController())) {
        nav->popToRootViewController(true);
    } else if (nav) {
        // The test above failed with a non-null nav, so there is a parent and it shows a modal;
        // neither needs checking again.
        nav->parentViewController()->dismissModalViewController(true);
    }
}

void GWShowMessageAndReturnController::viewWillAppear(bool animated) {
    GWViewController::viewWillAppear(animated);
    if (GWIntroFlow* flow = GWIntroFlow::activeIntroFlow()) flow->setFullscreenFrame(true);
}

void GWShowMessageAndReturnController::viewWillDisappear(bool animated) {
    GWViewController::viewWillDisappear(animated);
    // The flow is looked up afresh rather than remembered from viewWillAppear, as it may have
    // ended while the page was shown.
    if (GWIntroFlow* flow = GWIntroFlow::activeIntroFlow()) flow->setFullscreenFrame(false);
}

bool GWShowMessageAndReturnController::connectOutlet(const std::string& name, Object* object) {
    if (name == "messageLabel") return takeOutlet(mMessageLabel, object);
    if (name == "messageTitleLabel") return takeOutlet(mMessageTitleLabel, object);
    if (name == "continueButton") return takeOutlet(mContinueButton, object);
    return false;
}

Control::Action GWShowMessageAndReturnController::actionNamed(const std::string& name) {
    if (name == "clickedContinue") return [this](Control&) { clickedContinue(); };
    return {};
}

// The label and button accessors answer null until this or the layout has filled them, so the view
// must be loaded before a caller sets their texts.
void GWShowMessageAndReturnController::loadView() {
    auto v = make<View>(Rect(0, 0, 320, 300));
    v->setBackgroundColor(Color::clear());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mMessageTitleLabel = make<Label>(Rect(20, 20, 280, 30));
    mMessageTitleLabel->setFont(Font::boldSystem(18));
    mMessageTitleLabel->setTextColor(GWColors::darkGreen());
    mMessageLabel = make<Label>(Rect(20, 60, 280, 100));
    // Zero lines means no limit: a long message wraps within the 280 by 100 frame, which ends at y
    // 160, 20 above the button.
    mMessageLabel->setNumberOfLines(0);
    for (Label* label : {mMessageTitleLabel.get(), mMessageLabel.get()}) {
        label->setTextAlignment(TextAlignment::Center);
        label->setBackgroundColor(Color::clear());
        label->setAutoresizingMask(FlexibleWidth);
        v->addSubview(label);
    }
    mContinueButton = GWDefaultButton::greenButton(Rect(80, 180, 160, 40));
    mContinueButton->setTitle("Continue");
    // The side margins start equal (80 + 160 + 80 = 320) and both flex, so the button keeps its
    // width and stays centred when the view widens.
    mContinueButton->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    mContinueButton->addTarget(this, [this](Control&) { clickedContinue(); }, TouchUpInside);
    v->addSubview(mContinueButton);
    setView(v);
}

}  // namespace gw
