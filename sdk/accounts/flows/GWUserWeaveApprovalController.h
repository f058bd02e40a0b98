#pragma once
// The page "UserWeaveApproval": asks the player, once for this game, whether the Gameweave SDK may
// talk to its server on the player's behalf. "Use Gameweave" approves (the facade stores it and opens
// the account check "DoBootstrap" with the approved delegate); "No Thanks" declines, dismisses the
// flow and invokes the denied delegate. Error screens stay off while the page is shown. Main thread only.

#include "platform/ui/Label.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWUserWeaveApprovalController : public GWViewController {
public:
    static constexpr int kUseButtonTag = 1;

    // Copies both delegates.
    void setApprovedDelegate(const GWDelegate& approved, const GWDelegate& denied);

    void clickedUseWeave();
    void clickedDontUseWeave();
    // Error screens on, the flow dismissed.
    void dismiss();

    Label* appNameLabel() const { return mAppNameLabel.get(); }

    bool canReceiveCallbacksNow() const override { return true; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWUserWeaveApprovalController"; }

private:
    Ref<Label> mAppNameLabel;
    GWDelegate mApprovedDelegate, mDeniedDelegate;
};

}  // namespace gw
