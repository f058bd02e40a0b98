#pragma once
// The Plaza forms: "PlazaAccountLogin" logs in to the Gameweave account connected to the player's
// Plaza account ("session.xml") or connects Plaza to the account logged in ("users_credentials.xml");
// the extended-credential page builds on the same machinery. Each first logs in to Plaza through the
// login dialog (Plaza's own page in a web view), then posts the Plaza user id and session key. A
// dialog error or a refused post shows "Plaza Connect Error"; cancelling the dialog leaves the page.
// Main thread only.

#include <cstdint>

#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "sdk/accounts/dialogs/PZLoginDialog.h"
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"
#include "sdk/dashboard/shell/GWAccountPageKinds.h"
#include "sdk/accounts/plaza/PZRequestDelegate.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/accounts/plaza/PZSessionDelegate.h"

namespace gw {


class GWPlazaAccountController : public GWAccountSetupBaseController,
                                 public PZSessionDelegate,
                                 public PZDialogDelegate,
                                 public PZRequestDelegate,
                                 public AlertViewDelegate {
public:
    static constexpr const char* kErrorTitle = "Plaza Connect Error";
    ~GWPlazaAccountController() override;

    void promptToLogin();
    void logoutFromPlaza();
    void closeLoginDialog();
    // "Plaza Connect Error" with `text`; the login dialog is let go and the page leaves.
    virtual void displayError(const std::string& text);
    void setSkipLoginOnAppear(bool skip) { mSkipLoginOnAppear = skip; }

    uint64_t pzuid() const { return mPzuid; }
    PZSession* pzSession() const { return mPzSession.get(); }
    GWPZDialog* loginDialog() const { return mLoginDialog.get(); }
    ImageView* statusImageView() const { return mStatusImageView.get(); }

    // Plaza.
    void sessionDidLogin(PZSession& session, uint64_t uid) override;
    void dialogDidSucceed(PZDialog& dialog) override { (void)dialog; }
    void dialogDidCancel(PZDialog& dialog) override;
    void dialogDidFailWithError(PZDialog& dialog, const PZError& error) override;
    bool dialogShouldOpenURLInExternalBrowser(PZDialog& dialog, const std::string& url) override;
    // A Plaza request of the page's own failed, or was cancelled (Plaza withheld the player's name).
    void requestDidFailWithError(PZRequest& request, const PZError& error) override;
    void requestWasCancelled(PZRequest& request) override;
    void alertViewClickedButtonAtIndex(AlertView& alert, int index) override;

    // Form hooks.
    std::string getFormSubmissionUrl() override;
    std::string singularResourceName() override;
    void addHiddenParameters(GWISerializer* serializer) override;
    bool shouldUseOAuth() override { return mAddingAdditionalCredential; }
    std::string getLoadingScreenText() override;
    void onPresentingErrorDialog() override { promptToLogin(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    // The alert of displayError without leaving the page.
    void showConnectError(const std::string& text);
    // Whether the stream switch asks to post to the player's stream (only when connecting).
    virtual bool streamIntegration() const { return false; }

    uint64_t mPzuid = 0;
    Ref<PZSession> mPzSession;
    Ref<GWPZDialog> mLoginDialog;
    Ref<ImageView> mStatusImageView;
    std::string mUrlToLaunch;
    bool mSkipLoginOnAppear = false;
    Ref<AlertView> mLinkAlert;
};

class GWPlazaAccountLoginController : public GWPlazaAccountController, public GWAdditionalCredentialPage {
public:
    void setAddingAdditionalCredential(bool adding) override { mAddingAdditionalCredential = adding; }
    Ref<ViewController> controllerToPushOnCompletion() override;
    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWPlazaAccountLoginController"; }

    Switch* streamIntegrationSwitch() const { return mStreamIntegrationSwitch.get(); }

protected:
    bool streamIntegration() const override { return mStreamIntegrationSwitch && mStreamIntegrationSwitch->isOn(); }

private:
    Ref<Switch> mStreamIntegrationSwitch;
    Ref<Label> mStreamIntegrationLabel, mFindFriendsLabel, mPrivacyDisclosure;
};

}  // namespace gw
