#pragma once
// The outcome of an account form ("You are now logged into Gameweave as: ..."): a title, a message and
// a continue button that pops back to the page given, else to the first page of the stack; the
// navigation bar offers no way back into the form that led here. Stands for
// the dashboard's message page "ShowMessageAndReturn" where the program has none. Main thread only.

#include "platform/ui/Label.h"
#include "sdk/ui/navigation/GWMessagePage.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWAccountMessageController : public GWViewController, public GWMessagePage {
public:
    // The message page by its name, else this one.
    static Ref<ViewController> load();

    void setMessageText(const std::string& message) override;
    void setMessageTitleText(const std::string& title) override;
    void setControllerToPopTo(ViewController* page) override { mControllerToPopTo = Ref<ViewController>(page); }
    void clickedContinue();

    Label* messageLabel() const { return mMessageLabel.get(); }
    Label* messageTitleLabel() const { return mMessageTitleLabel.get(); }

    void loadView() override;
    std::string className() const override { return "GWAccountMessageController"; }

private:
    Ref<Label> mMessageLabel, mMessageTitleLabel;
    Ref<ViewController> mControllerToPopTo;
};

}  // namespace gw
