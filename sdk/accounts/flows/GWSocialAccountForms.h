#pragma once
// "SelectAccountType" offers the two social networks to log in with, and a way back; "TwitterAccountLogin" logs in to
// the Gameweave account secured with a Twitter name and password ("session.xml") or connects Twitter
// to the account logged in ("users_credentials.xml", with the stream switch). Main thread only.

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"
#include "sdk/dashboard/shell/GWAccountPageKinds.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

class GWSelectAccountTypeController : public GWAccountSetupBaseController {
public:
    void _onPressedPlaza();
    void _onPressedTwitter();
    // "Back": to the page before, or out of the flow when this is its first page.
    void goBack();

    // No form of its own: the two buttons open the networks' forms.
    std::string getFormSubmissionUrl() override { return {}; }
    std::string singularResourceName() override { return "credential"; }
    void onFormSubmitted() override {}
    void registerActionsNow() override;
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "GWSelectAccountTypeController"; }

private:
    void open(const char* network);

    Ref<GWDefaultButton> mTwitterButton, mPlazaButton;
};

class GWTwitterAccountLoginController : public GWAccountSetupBaseController, public GWAdditionalCredentialPage {
public:
    void setAddingAdditionalCredential(bool adding) override { mAddingAdditionalCredential = adding; }
    static constexpr int kUsernameTag = 1, kPasswordTag = 2;

    void setupForConnectTwitter() { mAddingAdditionalCredential = true; }

    std::string getFormSubmissionUrl() override { return mAddingAdditionalCredential ? "users_credentials.xml" : "session.xml"; }
    std::string singularResourceName() override { return "credential"; }
    void populateViewDataMap(GWViewDataMap* map) override;
    void addHiddenParameters(GWISerializer* serializer) override;
    bool shouldUseOAuth() override { return mAddingAdditionalCredential; }
    std::string getLoadingScreenText() override {
        return mAddingAdditionalCredential ? "Connecting To Twitter" : "Logging In To Gameweave";
    }
    Ref<ViewController> controllerToPushOnCompletion() override;

    Label* integrationInfoLabel() const { return mIntegrationInfoLabel.get(); }
    Switch* streamIntegrationSwitch() const { return mStreamIntegrationSwitch.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "GWTwitterAccountLoginController"; }

private:
    Ref<Switch> mStreamIntegrationSwitch;
    Ref<Label> mStreamIntegrationLabel, mIntegrationInfoLabel, mPrivacyDisclosure;
    Ref<GWDefaultButton> mSubmitButton;
};

}  // namespace gw
