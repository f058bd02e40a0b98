#pragma once
// Plaza's login page in a dialog, turned into a session: the page's success address carries an auth
// token, which one REST call ("plaza.auth.getSession", or the session proxy of a session without a
// secret) exchanges for the session; the session then begins and resumes (its delegates hear of the
// login) and the dialog ends with success. A failed exchange ends it with the error; a success address
// without a token leaves it open. PZPermissionDialog asks a logged-in player for one extended
// permission ("offline_access" logs in again, so the new session carries it); PZStreamDialog
// publishes a story to the player's stream; GWPZDialog is the login dialog the account pages show.
// Main thread only.

#include "platform/foundation/RunLoop.h"
#include "sdk/accounts/dialogs/PZDialog.h"
#include "sdk/accounts/plaza/PZRequest.h"
#include "sdk/accounts/plaza/PZRequestDelegate.h"

namespace gw {

class PZLoginDialog : public PZDialog, public PZRequestDelegate {
public:
    using PZDialog::PZDialog;
    ~PZLoginDialog() override;

    void load() override;
    void dialogDidSucceed(const std::string& url) override;
    void dialogWillDisappear() override;

    void requestDidLoad(PZRequest& request, const Value& result) override;
    void requestDidFailWithError(PZRequest& request, const PZError& error) override;
    std::string className() const override { return "PZLoginDialog"; }

protected:
    void loadLoginPage();

private:
    Ref<PZRequest> mGetSessionRequest;
};

class PZPermissionDialog : public PZLoginDialog {
public:
    using PZLoginDialog::PZLoginDialog;
    ~PZPermissionDialog() override;

    const std::string& permission() const { return mPermission; }
    void setPermission(std::string permission) { mPermission = std::move(permission); }

    void load() override;
    void dialogDidSucceed(const std::string& url) override;
    std::string className() const override { return "PZPermissionDialog"; }

private:
    std::string mPermission;
    bool mLoggingIn = false;  // the "offline_access" grant went on to the login page
    Ref<Timer> mRedirectTimer;
};

class PZStreamDialog : public PZDialog {
public:
    using PZDialog::PZDialog;
    void setAttachment(std::string v) { mAttachment = std::move(v); }
    void setActionLinks(std::string v) { mActionLinks = std::move(v); }
    void setTargetId(std::string v) { mTargetId = std::move(v); }
    void setUserMessagePrompt(std::string v) { mUserMessagePrompt = std::move(v); }
    const std::string& attachment() const { return mAttachment; }
    const std::string& actionLinks() const { return mActionLinks; }
    const std::string& targetId() const { return mTargetId; }
    const std::string& userMessagePrompt() const { return mUserMessagePrompt; }

    void load() override;
    std::string className() const override { return "PZStreamDialog"; }

private:
    std::string mAttachment, mActionLinks, mTargetId, mUserMessagePrompt;
};

// The login dialog of the account pages: on a large screen it is 400 points wide in landscape (50
// points right of centre when the dashboard stands in orientation 3) and slides 150 points up, out of
// the keyboard's way, instead of growing its page.
class GWPZDialog : public PZLoginDialog {
public:
    using PZLoginDialog::PZLoginDialog;
    // Shows the dialog (over the window, whatever `view` is).
    void showInView(View* view);
    // Slides the dialog up (true) or back (false), animated; nothing when it is there already. The
    // popups' space stands as the player sees the screen, so up is up in every orientation.
    void moveUp(bool up);
    bool isSlidUp() const { return mIsSlidUp; }
    std::string className() const override { return "GWPZDialog"; }

    Rect frameForOrientation() const override;
    void keyboardWillShow() override;
    void keyboardWillHide() override;

private:
    bool mIsSlidUp = false;
};

}  // namespace gw
