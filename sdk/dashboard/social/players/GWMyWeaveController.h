#pragma once
// The page "MyWeave", the root of the player's own tab: help, settings, the message centre, the
// player's games and friends, with badges for pending friends and unread inbox items whose sum is the
// tab's badge. Opening it reports the view of the own profile to the server.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWBadgeView.h"

namespace gw {

class GWMyWeaveController : public GWViewController, public GWBannerProvider {
public:
    GWMyWeaveController();
    ~GWMyWeaveController() override;

    GWBadgeView* friendsBadge() const { return mFriendsBadge.get(); }
    GWBadgeView* inboxBadge() const { return mInboxBadge.get(); }
    Label* friendsPlayingThisGame() const { return mFriendsPlayingThisGame.get(); }

    // Banner: the local player's, opening his profile.
    bool isBannerAvailableNow() override { return true; }
    std::string bannerCellControllerName() override { return "PlayerBanner"; }
    Ref<Object> getBannerResource() override;
    void onBannerClicked() override;

    void onHelp();
    void onSettings();
    void onMessageCenter();
    void onMyGames();
    void onMyFriends();

    void loadView() override;
    std::string className() const override { return "GWMyWeaveController"; }

private:
    void countChanged(const Notification& n);

    Ref<GWBadgeView> mFriendsBadge, mInboxBadge;
    Ref<Label> mFriendsPlayingThisGame;
    std::vector<Observation> mObservers;
};

}  // namespace gw
