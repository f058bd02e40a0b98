#include "sdk/accounts/flows/GWAccountMessageController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

Ref<ViewController> GWAccountMessageController::load() {
    Ref<ViewController> page = GWControllerLoader::load("ShowMessageAndReturn", nullptr);
    if (dynamic_cast<GWMessagePage*>(page.get())) return page;
    return make<GWAccountMessageController>();
}

void GWAccountMessageController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    mMessageTitleLabel = GWAccountViews::label(root.get(), Rect(20, 24, b.width() - 40, 28), "", 20, true);
    mMessageLabel = GWAccountViews::label(root.get(), Rect(30, 58, b.width() - 60, 66), "", 15, false);
    // Right under the message, so that it shows in the dashboard's frame as well as in the flow's.
    GWAccountViews::button(root.get(), Rect(b.width() / 2 - 120, 130, 240, 40), "Continue", this,
                           [this] { clickedContinue(); });
    setView(root);
    // The form behind the page has done its work: the way on is "Continue", not back into it.
    setHidesBackButton(true);
}

void GWAccountMessageController::setMessageText(const std::string& message) {
    view();
    mMessageLabel->setText(message);
}

void GWAccountMessageController::setMessageTitleText(const std::string& title) {
    view();
    mMessageTitleLabel->setText(title);
}

void GWAccountMessageController::clickedContinue() {
    NavigationController* nav = navigationController();
    if (!nav) return;
    Ref<ViewController> target = std::move(mControllerToPopTo);
    if (target) {
        GWAccountSetupBaseController::popTo(nav, target.get(), true);
    } else if (nav->parentViewController() && nav->parentViewController()->modalViewController() == nav) {
        nav->dismissModalViewController(true);
    } else {
        nav->popToRootViewController(true);
    }
}

}  // namespace gw
