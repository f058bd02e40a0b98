#pragma once
// The page "NewAccount": a new player names the account the login just created (posted to
// "users/update_name.xml"), or keeps the name the server gave, or logs in to an account made before
// ("GameweaveAccountLogin"). An unchanged or empty name posts nothing. While the name is submitted a
// small dark view over the field says so; a refusal shows the form's error dialog and gives the
// buttons back, the typed name kept. Main thread only.

#include "platform/ui/Label.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/widgets/GWDefaultButton.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWNewAccountController : public GWFormControllerHelper {
public:
    static constexpr int kNameFieldTag = 1;

    void setCompleteDelegate(const GWDelegate& d) { mOnCompletionDelegate = d; }
    void setCancelDelegate(const GWDelegate& d) { mOnCancelDelegate = d; }
    void setHideNavigationBar(bool hide) { mHideNavigationBar = hide; }
    void setCloseDashboardOnCompletion(bool close) { mCloseDashboardOnCompletion = close; }

    void hideContentFrame();
    void hideIntroFlowViews();
    void continueFlow();
    void dismiss();
    void cancelled();
    void popBackToMe();
    void _useDefaultName();
    void _alreadyCreatedAccount();
    void showNameLoadingView(const std::string& text);
    void hideNameLoadingView();

    TextField* nameEntryField() const { return mNameEntryField.get(); }
    GWDefaultButton* acceptNameButton() const { return mAcceptNameButton.get(); }
    Button* useDefaultNameButton() const { return mUseDefaultNameButton.get(); }
    Button* alreadyHaveAccountButton() const { return mAlreadyHaveAccountButton.get(); }
    View* nameLoadingView() const { return mLoadingView.get(); }

    // Form hooks.
    void registerActionsNow() override {}
    std::string getFormSubmissionUrl() override { return "users/update_name.xml"; }
    std::string singularResourceName() override { return "user"; }
    void populateViewDataMap(GWViewDataMap* map) override;
    void addHiddenParameters(GWISerializer* serializer) override;
    void onFormSubmitted() override;
    void onPresentingErrorDialog() override;
    bool shouldShowLoadingScreenWhileSubmitting() override { return false; }
    // Not on a large screen in portrait.
    bool handlesKeyboardNotifications() override;
    // Checks the name first: an unchanged one continues without posting.
    void submitName();

    bool canReceiveCallbacksNow() const override { return true; }
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void textFieldDidBeginEditing(TextField& field) override;
    bool textFieldShouldReturn(TextField& field) override;
    std::string className() const override { return "GWNewAccountController"; }

private:
    bool mHasBeenDismissed = false;
    bool mHideNavigationBar = false;
    bool mCloseDashboardOnCompletion = false;
    std::string mDesiredName;
    Ref<View> mLoadingView;
    Ref<View> mContentView, mWeaveLogoLargeView;
    Ref<Label> mAppNameLabel;
    Ref<TextField> mNameEntryField;
    Ref<GWImageView> mProfileImageView;
    Ref<GWDefaultButton> mAcceptNameButton;
    Ref<Button> mUseDefaultNameButton, mAlreadyHaveAccountButton;
    GWDelegate mOnCompletionDelegate, mOnCancelDelegate;
};

}  // namespace gw
