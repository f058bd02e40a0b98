#pragma once
// The page "LinkSocialNetworks", the last of the first-run flow: offers to connect Plaza and Twitter
// through its friend importer (a linked network imports friends at once, another pushes its login form;
// the button of a network the player has a credential for is disabled) and asks whether the player
// shares location and online status. Continuing sends the settings whose
// switch changed, records the page as done, and goes on to "GameCenterIntegration" when the game uses
// Game Center, else ends the flow. "GameCenterIntegration" ends it when the player continues.
// Main thread only.

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "sdk/dashboard/social/players/GWFriendImporter.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

class GWLinkSocialNetworksController : public GWViewController {
public:
    GWLinkSocialNetworksController();
    ~GWLinkSocialNetworksController() override;

    // Whether the page appeared in this session; forgetting it (the player logged out).
    static bool hasSessionSeenLinkSocialNetworksScreen();
    static void invalidateSessionSeenLinkSocialNetworksScreen();

    void setCompleteDelegate(const GWDelegate& complete) { mOnCompletionDelegate = complete; }

    void onImportFromPlaza();
    void onImportFromTwitter();
    void onSkip();

    Button* connectTwitterButton() const { return mBtnConnectTwitter.get(); }
    Button* connectPlazaButton() const { return mBtnConnectPlaza.get(); }
    Switch* shareLocationSwitch() const { return mShareLocationSwitch.get(); }
    Switch* shareOnlineStatusSwitch() const { return mShareOnlineStatusSwitch.get(); }
    GWFriendImporter* importer() const { return mImporter.get(); }

    bool canReceiveCallbacksNow() const override { return true; }
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::string className() const override { return "GWLinkSocialNetworksController"; }

private:
    Ref<GWFriendImporter> mImporter;
    Ref<Label> mAppNameLabel;
    Ref<GWDefaultButton> mBtnConnectTwitter, mBtnConnectPlaza;
    Ref<Switch> mShareLocationSwitch, mShareOnlineStatusSwitch;
    bool mShareLocationOriginalState = false;
    bool mShareOnlineStatusOriginalState = false;
    GWDelegate mOnCompletionDelegate;
};

class GWGameCenterIntegrationController : public GWViewController {
public:
    void onContinue();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "GWGameCenterIntegrationController"; }
};

}  // namespace gw
