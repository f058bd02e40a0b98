/*
 * Shows a modal column of choice buttons and passes one answer to a delegate. The static entry
 * point checks the root controller and presents a new list controller, whose loadView builds the
 * backdrop and the buttons. A touch on either ends in dismissWithAnswer, which tells the delegate
 * and takes the list down.
 */
#include "sdk/gameweave/helpers/GWChoiceList.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"

namespace gw {

// The controller ------------------------------------------------------------------------------------------------

GWChoiceListController::GWChoiceListController(GWChoiceListDelegate* delegate, Point location,
                                               std::vector<std::string> choices)
    : mDelegate(delegate), mChoices(std::move(choices)), mLocation(location) {}

// Choices and location are read only here, so setting them after the view has loaded does not
// change the buttons.
void GWChoiceListController::loadView() {
    Ref<View> root = make<View>(Application::shared().applicationFrame());
    setView(root);

    Ref<Button> background = make<Button>(Application::shared().applicationFrame(), ButtonType::Custom);
    background->addTarget(this, [this](Control&) { dismissSelf(); }, TouchUpInside);
    background->setBackgroundColor(Color::black());
    ViewAnimation::begin();
    background->setAlpha(kBackgroundAlpha);
    ViewAnimation::commit();
    // Added before the choices so that they lie over it and get their own touches.
    root->addSubview(background);

    for (size_t i = 0; i < mChoices.size(); ++i) {
        Ref<GWChoiceButton> choice = make<GWChoiceButton>(this, mChoices[i], static_cast<int>(i));
        // With a location of (10, 50), choice 2 gets y = 50 + 20 * 2 = 90.
        choice->setFrame(Rect(mLocation.x, mLocation.y + kButtonHeight * double(i), kButtonWidth, kButtonHeight));
        root->addSubview(choice);
    }
}

void GWChoiceListController::dismissSelf() { dismissWithAnswer(-1); }

void GWChoiceListController::dismissWithAnswer(int answer) {
    if (mAnswered) return;
    // Set before the delegate is called, so a call back into this method from the delegate returns
    // at once.
    mAnswered = true;
    Ref<GWChoiceListController> keep(this);  // the dismissal lets the presenter drop this controller
    // The list is still presented while the delegate runs, so opening another list from this
    // callback is refused by showChoiceListWithDelegate.
    if (mDelegate) mDelegate->userDidChoiceListWithAnswer(answer);
    dismissModalViewController(false);
}

// A choice ------------------------------------------------------------------------------------------------------

GWChoiceButton::GWChoiceButton(GWChoiceListController* list, const std::string& text, int value)
    : Button(Rect{}, ButtonType::RoundedRect), mReturnValue(value), mController(list) {
    setTitle(text);
    addTarget(this, [this](Control&) { processButton(); }, TouchUpInside);
}

void GWChoiceButton::processButton() {
    if (mController) mController->dismissWithAnswer(mReturnValue);
}

// Showing a list ------------------------------------------------------------------------------------------------

bool GWChoiceList::showChoiceListWithDelegate(GWChoiceListDelegate* delegate, Point location,
                                              const std::vector<std::string>& choices) {
    ViewController* root = GameweaveRootController::get();
    if (!root) {
        logf("GWChoiceList: there is no root controller to show the list over");
        return false;
    }
    // Checked before the controller is made, so a refused request leaves the page already shown as
    // it was.
    if (root->modalViewController()) {
        logf("GWChoiceList: the root controller already shows a page; the list is not shown");
        return false;
    }
    root->presentModalViewController(make<GWChoiceListController>(delegate, location, choices), false);
    return true;
}

}  // namespace gw
