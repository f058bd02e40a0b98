#pragma once
// The four forms with which a logged-in player maintains the account: change the e-mail address of
// the password credential, change the player name, change the password, and have a new password mailed.
// Each posts to its server path (signed) and shows the message page with its own text after success; a
// refusal shows the server's errors in the form's dialog and keeps what was typed. A changed e-mail or
// name reloads the dashboard's other tabs, which show the old one. Main thread only.

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

// The forms' shared part: "id" = "me" (the reset form sends the player's id), no extra actions, and the
// message page pushed after success. Each is a profile frame of the stack, as a marker: a change of
// the stack's players leaves a form as it is.
class GWChangeAccountForm : public GWFormControllerHelper, public GWProfileFrame {
public:
    void registerActionsNow() override {}
    void profileUsersChanged(GWUser* user, GWUser* comparedToUser) override { (void)user, (void)comparedToUser; }
    void addHiddenParameters(GWISerializer* serializer) override;

protected:
    void pushMessage(const std::string& message, const std::string& titleLabel);
};

class GWChangeEmailController : public GWChangeAccountForm {
public:
    static constexpr const char* kLookupFailed = "error getting email for user";

    std::string getFormSubmissionUrl() override { return "http_basic_credentials/update_email.xml"; }
    std::string singularResourceName() override { return "http_basic_credential"; }
    void populateViewDataMap(GWViewDataMap* map) override { map->addFieldReference("email", 1); }
    void onBeforeFormSubmitted() override;
    void onFormSubmitted() override;
    void emailFound(Object* series);
    void emailLookupFailed();

    Label* currentEmailLabel() const { return mCurrentEmailLabel.get(); }
    TextField* newEmailField() const { return mNewEmailField.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWChangeEmailController"; }

private:
    Ref<Label> mCurrentEmailLabel;
    Ref<TextField> mNewEmailField;
    std::string mEmailAttemptingToClaim;
};

class GWChangeNameController : public GWChangeAccountForm {
public:
    std::string getFormSubmissionUrl() override { return "users/update_name.xml"; }
    std::string singularResourceName() override { return "user"; }
    void populateViewDataMap(GWViewDataMap* map) override { map->addFieldReference("name", 1); }
    void onBeforeFormSubmitted() override;
    void onFormSubmitted() override;

    Label* currentNameLabel() const { return mCurrentNameLabel.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWChangeNameController"; }

private:
    Ref<Label> mCurrentNameLabel;
    std::string mNameAttemptingToClaim;
};

class GWChangePasswordController : public GWChangeAccountForm {
public:
    std::string getFormSubmissionUrl() override { return "http_basic_credentials/update_password.xml"; }
    std::string singularResourceName() override { return "http_basic_credential"; }
    void populateViewDataMap(GWViewDataMap* map) override;
    void onBeforeFormSubmitted() override;
    void onFormSubmitted() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWChangePasswordController"; }

private:
    Ref<TextField> mOldPasswordField, mPasswordField, mPasswordConfirmationField;
    std::string mOldPassword, mPassword, mPasswordConfirmation;
};

class GWResetPasswordController : public GWChangeAccountForm {
public:
    std::string getFormSubmissionUrl() override { return "support/do_pw_reset.xml"; }
    std::string singularResourceName() override { return "credential"; }
    void addHiddenParameters(GWISerializer* serializer) override;
    void onFormSubmitted() override;

    GWDefaultButton* resetButton() const { return mResetButton.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWResetPasswordController"; }

private:
    Ref<GWDefaultButton> mResetButton;
};

}  // namespace gw
