#pragma once
// The page "GameweaveAccountLogin": logs in to an account with its e-mail and password (posted to
// "session.xml", unsigned, as credential[email] and credential[password]), or creates a new account.
// The page "HttpCredentialsCreate" secures the account logged in with an e-mail and password
// ("users_credentials.xml", signed). A refusal shows the server's errors and keeps what was typed.
// Main thread only.

#include "platform/ui/ScrollView.h"
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"
#include "sdk/dashboard/shell/GWAccountPageKinds.h"

namespace gw {

class GWGameweaveAccountLoginController : public GWAccountSetupBaseController, public GWGameweaveLoginPage {
public:
    static constexpr int kEmailTag = 1, kPasswordTag = 2;
    static constexpr const char* kCreateFailedMessage =
        "There was an error creating a new account. Please verify you are online and try again.";

    void setHideIntroFlowSpacer(bool hide) override;
    void createNewAccount();
    void usedOtherAccountType();
    void _bootstrapSucceeded();
    void _bootstrapFailed();
    void cancelSetup() override;

    std::string getFormSubmissionUrl() override { return "session.xml"; }
    std::string singularResourceName() override { return "credential"; }
    void populateViewDataMap(GWViewDataMap* map) override;
    void addHiddenParameters(GWISerializer* serializer) override;
    bool shouldUseOAuth() override { return false; }
    Ref<ViewController> controllerToPushOnCompletion() override { return getStandardLoggedInController(); }

    View* introFlowSpacer() const { return mIntroFlowSpacer.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "GWGameweaveAccountLoginController"; }

private:
    Ref<View> mContentView, mIntroFlowSpacer;
    Ref<ScrollView> mScrollView;
};

class GWHttpCredentialsCreateController : public GWAccountSetupBaseController, public GWAdditionalCredentialPage {
public:
    void setAddingAdditionalCredential(bool adding) override { mAddingAdditionalCredential = adding; }
    static constexpr int kEmailTag = 2, kPasswordTag = 3, kConfirmationTag = 4;

    std::string getFormSubmissionUrl() override { return "users_credentials.xml"; }
    std::string singularResourceName() override { return "credential"; }
    void populateViewDataMap(GWViewDataMap* map) override;
    void addHiddenParameters(GWISerializer* serializer) override;
    void onFormSubmitted() override;
    Ref<ViewController> controllerToPushOnCompletion() override;

    void loadView() override;
    std::string className() const override { return "GWHttpCredentialsCreateController"; }
};

}  // namespace gw
