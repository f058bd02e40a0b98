#pragma once
// A message page with one button ("Continue") that returns to an earlier page: to the page it was
// told, else by running its continuation, else to the stack's root, else by closing the modal stack
// it stands in. Its layout connects `messageLabel`, `messageTitleLabel` and `continueButton` (action
// `clickedContinue`); made by class it builds them. Invitation pages derive from it.

#include <functional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWShowMessageAndReturnController : public GWViewController, public GWProfileFrame {
public:
    // The page to return to (retained until used), or null.
    ViewController* controllerToPopTo() const { return mControllerToPopTo.get(); }
    void setControllerToPopTo(const Ref<ViewController>& controller) { mControllerToPopTo = controller; }
    // Run on "Continue" when there is no page to return to.
    void setContinueInvocation(std::function<void()> invocation) { mContinueInvocation = std::move(invocation); }

    Label* messageLabel() const { return mMessageLabel.get(); }
    Label* messageTitleLabel() const { return mMessageTitleLabel.get(); }
    Button* continueButton() const { return mContinueButton.get(); }

    void clickedContinue();

    void profileUsersChanged(GWUser*, GWUser*) override {}
    bool connectOutlet(const std::string& name, Object* object) override;
    Control::Action actionNamed(const std::string& name) override;
    void loadView() override;
    // In the account flow the page takes the flow's whole frame while it is shown.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    Ref<ViewController> mControllerToPopTo;
    std::function<void()> mContinueInvocation;
    Ref<Label> mMessageLabel, mMessageTitleLabel;
    Ref<Button> mContinueButton;
};

}  // namespace gw
