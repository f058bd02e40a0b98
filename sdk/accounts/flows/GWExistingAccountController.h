#pragma once
// The pages "ExistingAccount" (greets the player the device logged in as) and
// "ExistingAccountMultiple" (several accounts were used on this device: the player picks one in the
// select-user widget, which logs in as it). "OK" continues to "LinkSocialNetworks" once the login has
// completed, else ends the flow; "This isn't me" opens the e-mail login. Main thread only.

#include "platform/ui/Label.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/ui/widgets/GWSelectUserWidget.h"

namespace gw {

class GWExistingAccountController : public GWViewController, public GWSelectUserWidgetDelegate {
public:
    static constexpr const char* kLoginFailedMessage =
        "Gameweave was unable to log you in at this time.  Some features will be unavailable until the next "
        "time you are online.";

    // The several-accounts page: the same page with a select-user widget.
    static Ref<GWExistingAccountController> multiple();

    void setCompleteDelegate(const GWDelegate& complete) { mOnCompletionDelegate = complete; }

    void _ok();
    void _edit();
    void _thisIsntMe();
    void continueFlow();
    void dismiss();
    void popBackToMe();
    void onBootstrapFailure();
    void selectUserWidgetDidSelectUser(GWSelectUserWidget& widget, GWResource& user) override;
    // The navigation bar slides in from above the page (animateIn) or out upwards, over 0.5 s.
    static void customAnimateNavigationController(NavigationController* nav, bool animateIn);

    Label* appNameLabel() const { return mAppNameLabel.get(); }
    Label* usernameLabel() const { return mUsernameLabel.get(); }
    Label* scoreLabel() const { return mScoreLabel.get(); }
    GWSelectUserWidget* selectUserWidget() const { return mSelectUserWidget.get(); }
    Button* editButton() const { return mEditButton.get(); }

    bool canReceiveCallbacksNow() const override { return true; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::string className() const override { return "GWExistingAccountController"; }

private:
    bool mMultiple = false;
    bool mHasBeenDismissed = false;
    Ref<Label> mAppNameLabel, mUsernameLabel, mScoreLabel;
    Ref<GWImageView> mProfileImageView;
    Ref<GWSelectUserWidget> mSelectUserWidget;
    Ref<Button> mEditButton;
    GWDelegate mOnCompletionDelegate;
};

}  // namespace gw
