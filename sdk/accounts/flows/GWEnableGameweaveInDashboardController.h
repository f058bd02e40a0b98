#pragma once
// The page "EnableGameweaveInDashboard": what the dashboard's first tab shows while the player has not
// approved Gameweave. "Enable Gameweave" stores the approval and opens the account check as a modal
// flow over the dashboard; once it ends the tabs are loaded afresh. "Leaderboards" opens the game's
// leaderboard page; a game without leaderboards shows only the enable button, centred between the two
// buttons' places. Main thread only.

#include "platform/ui/Label.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

class GWEnableGameweaveInDashboardController : public GWViewController {
public:
    void clickedEnableGameweave();
    void clickedLeaderboards();
    // The confirmation flow ended: error screens on, every tab unloaded and the first one shown.
    void _switchToOnlineMode();
    void _stayInOfflineMode();

    Label* appNameLabel() const { return mAppNameLabel.get(); }
    Button* enableGameweaveButton() const { return mEnableGameweaveButton.get(); }
    Button* leaderboardsButton() const { return mLeaderboardsButton.get(); }

    bool canReceiveCallbacksNow() const override { return true; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWEnableGameweaveInDashboardController"; }

private:
    Ref<Label> mAppNameLabel;
    Ref<GWDefaultButton> mEnableGameweaveButton, mLeaderboardsButton;
};

}  // namespace gw
