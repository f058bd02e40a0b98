#pragma once
// "RemoveCredential": disconnects the player's Plaza or Twitter account from the Gameweave account.
// The page is made by name and told which network by the set-up operation its opener names
// ("setupForPlaza", "setupForTwitter", through performSetter). Submitting sends a GET to
// "users_credentials/remove.xml" with only the hidden "credential_type". A player without an e-mail
// and password credential is warned first by a sheet ("Continue" submits, "Go Back" pops the page).
//
// After the server has removed it: the submitted delegate runs (for Plaza: the Plaza session logs
// out), a profile picture that came from the removed network is taken away from the local player,
// the player's flag for that network is cleared and the page pops. Main thread only.

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

class GWRemoveCredentialController : public GWFormControllerHelper, public ActionSheetDelegate {
public:
    ~GWRemoveCredentialController() override;

    void setupForPlaza();
    void setupForTwitter();
    // "setupForPlaza" and "setupForTwitter" (the value is ignored); other names are not known.
    bool performSetter(const std::string& selector, const Value& value) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    std::string getFormSubmissionUrl() override { return "users_credentials/remove.xml"; }
    std::string getHTTPMethod() override { return "GET"; }
    std::string singularResourceName() override { return "users"; }
    void addHiddenParameters(GWISerializer* serializer) override;
    void registerActionsNow() override {}
    void onFormSubmitted() override;

    // The submit button's action.
    void onSubmitPressed();
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override;

    // Called after a successful submission (empty unless set; set up for Plaza it logs the Plaza
    // session out).
    void setSubmittedDelegate(const GWDelegate& delegate) { mSubmittedDelegate = delegate; }
    const std::string& credentialType() const { return mCredentialType; }
    const std::string& credentialSpokenName() const { return mCredentialSpokenName; }
    Label* warningText() const { return mWarningText.get(); }
    Label* warningTextTwo() const { return mWarningTextTwo.get(); }
    Label* headerTitle() const { return mHeaderTitle.get(); }
    GWDefaultButton* submitButton() const { return mSubmitButton.get(); }
    // The warning sheet while it is shown (null otherwise).
    ActionSheet* warningSheet() const { return mSheet.get(); }
    std::string className() const override { return "GWRemoveCredentialController"; }

private:
    void setUp(const std::string& type, const std::string& spokenName, const std::string& title);

    Ref<Label> mWarningText, mWarningTextTwo, mHeaderTitle;
    Ref<GWDefaultButton> mSubmitButton;
    std::string mCredentialType, mCredentialSpokenName, mTitle;
    GWDelegate mSubmittedDelegate;
    Ref<ActionSheet> mSheet;
};

}  // namespace gw
