#pragma once
// "RemoveDeviceFromAccount": takes the player's account off this device and logs the player out.
// Submitting sends a GET to "users/remove_from_device.xml" with only the hidden "user_id" (the last
// logged-in player) and "udid" (this device); once the server has forgotten the device, the player
// is logged out and the dashboard closes. The warning says whether the account can be recovered
// (secured with an e-mail and password); an unsecured account is also warned by a sheet as the page
// appears: "Go Back" pops the page, "Continue" leaves the form to be submitted. Main thread only.

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

class GWRemoveDeviceFromAccountController : public GWFormControllerHelper, public ActionSheetDelegate {
public:
    GWRemoveDeviceFromAccountController();
    ~GWRemoveDeviceFromAccountController() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    std::string getFormSubmissionUrl() override { return "users/remove_from_device.xml"; }
    std::string getHTTPMethod() override { return "GET"; }
    std::string singularResourceName() override { return "users"; }
    void addHiddenParameters(GWISerializer* serializer) override;
    void registerActionsNow() override {}
    void onFormSubmitted() override;
    void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) override;

    Label* warningText() const { return mWarningText.get(); }
    Label* titleLabel() const { return mTitleLabel.get(); }
    GWDefaultButton* submitButton() const { return mSubmitButton.get(); }
    // The warning sheet while it is shown (null otherwise).
    ActionSheet* warningSheet() const { return mSheet.get(); }
    std::string className() const override { return "GWRemoveDeviceFromAccountController"; }

private:
    Ref<Label> mWarningText, mTitleLabel;
    Ref<GWDefaultButton> mSubmitButton;
    Ref<ActionSheet> mSheet;
};

}  // namespace gw
