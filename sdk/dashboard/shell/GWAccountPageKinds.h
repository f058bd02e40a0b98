#pragma once
// Kinds of account pages that pages beneath the account flows (the settings page) open by loader name
// and dress before showing them. Known by type, so that a class the loader gives in place of one of
// them (deriving from it) is dressed the same. The account pages adopt them.

namespace gw {

// A page that logs in with a credential of another network or an e-mail address
// (GWPlazaAccountLoginController, GWTwitterAccountLoginController, GWHttpCredentialsCreateController),
// or adds that credential to the account logged in instead.
class GWAdditionalCredentialPage {
public:
    virtual ~GWAdditionalCredentialPage() = default;
    virtual void setAddingAdditionalCredential(bool adding) = 0;
};

// The Gameweave account login page (GWGameweaveAccountLoginController), which can go without the intro
// flow's spacer.
class GWGameweaveLoginPage {
public:
    virtual ~GWGameweaveLoginPage() = default;
    virtual void setHideIntroFlowSpacer(bool hide) = 0;
};

}  // namespace gw
