#include "sdk/ui/navigation/GWDeadEndErrorController.h"

namespace gw {

void GWDeadEndErrorController::setMessage(const std::string& message) {
    mMessage = message;
    if (mMessageLabel) mMessageLabel->setText(message);
}

bool GWDeadEndErrorController::connectOutlet(const std::string& name, Object* object) {
    if (name != "messageLabel") return false;
    auto* label = dynamic_cast<Label*>(object);
    if (!label) return false;
    mMessageLabel = Ref<Label>(label);
    return true;
}

void GWDeadEndErrorController::loadView() {
    // Made by class (no layout): a message centred over the whole page.
    auto view = make<View>(Rect(0, 0, 320, 200));
    view->setBackgroundColor(Color::clear());
    mMessageLabel = make<Label>(Rect(20, 20, 280, 160));
    mMessageLabel->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mMessageLabel->setNumberOfLines(0);
    mMessageLabel->setTextAlignment(TextAlignment::Center);
    mMessageLabel->setBackgroundColor(Color::clear());
    view->addSubview(mMessageLabel);
    setView(view);
}

void GWDeadEndErrorController::viewDidLoad() {
    if (mMessageLabel) mMessageLabel->setText(mMessage);
}

}  // namespace gw
