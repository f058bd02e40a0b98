#pragma once
// The page "DoBootstrap": finds the accounts used on this device and logs in: none creates a new
// account, one logs in as it, several let the player choose ("ExistingAccountMultiple"). A new player
// then names the account ("NewAccount"), a known one is greeted ("ExistingAccount"). Offline, or when
// the lookup or the login fails, the page says so and stays. The completion delegate travels down the
// flow. Main thread only.

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWDoBootstrapController : public GWViewController {
public:
    static constexpr const char* kOfflineMessage =
        "You're offline! Gameweave needs to connect to the internet one time to look up or create your account. "
        "Please connect to the internet and restart this application to enable Gameweave.";
    static constexpr const char* kFailureMessage =
        "Gameweave failed to initialize. Restarting this application while connected to the internet, or "
        "reinstalling it, may fix this error. If it does not, please write to support@gameweave.net.";

    void setCompleteDelegate(const GWDelegate& complete) { mCompleteDelegate = complete; }

    void _skip();
    void _findUsersSucceeded(Object* series);
    void _findUsersFailed();
    void _bootstrapSucceded();
    void _bootstrapFailed();
    void _showMessageAndHideLoading(const std::string& text);

    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* messageLabel() const { return mMessageLabel.get(); }
    ActivityIndicator* activityIndicator() const { return mActivityIndicator.get(); }

    bool canReceiveCallbacksNow() const override { return true; }
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "GWDoBootstrapController"; }

private:
    Ref<Label> mTitleLabel, mMessageLabel;
    Ref<ActivityIndicator> mActivityIndicator;
    GWDelegate mCompleteDelegate;
};

}  // namespace gw
