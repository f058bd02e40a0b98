#pragma once
// The hub of one game ("GameProfile"): a panel of large buttons, one per feature of the game
// (leaderboards, achievements, challenges, discussions, fan club, who's playing), the game's profile
// fetched from the server, the challenge and announcement badges kept current, and the switch of the
// whole dashboard between its online and offline modes when the network state has changed since the
// page last drew itself. The root page of the dashboard's first tab (the running game) and the page
// pushed for another game. Offline, the server-bound buttons are disabled; "No offline support" is
// told when neither achievements nor leaderboards work offline. Main thread only.

#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/dashboard/shell/GWTabbedDashboard.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWBadgeButton.h"
#include "sdk/ui/widgets/GWButtonPanel.h"

namespace gw {

class GWPaginatedSeries;

class GWUser;

class GWGameProfileController : public GWViewController,
                                public GWBannerProvider,
                                public GWProfileFrame,
                                public GWGameProfilePage,
                                public GWTabBadgeSource {
public:
    ~GWGameProfileController() override;

    // Pushes the profile of game `clientApplicationId` on the active navigation controller, compared
    // with `compareToUser` when that is another player.
    static void showGameProfileWithClientApplicationId(const std::string& clientApplicationId, GWUser* compareToUser = nullptr);
    static void showGameProfileWithLocalApplication();
    // Hands the game's context to a page about to be pushed, by the page's class.
    static void setPushControllerData(ViewController* controller, GWGameProfilePageInfo* info);

    // Follows the unviewed-challenge and unread-announcement counts (the tabbed dashboard calls it for
    // its first tab).
    void registerForBadgeNotifications() override;
    void refreshView() override;
    Ref<ViewController> pushControllerByName(const std::string& name);
    void pushController(const Ref<ViewController>& page);
    void profileUsersChanged(GWUser* user, GWUser* comparedToUser) override;

    // Button actions.
    void pressedLeaderboards();
    void pressedAchievements();
    void pressedChallenges();
    void pressedDiscussions();
    void pressedFanClub();
    void pressedWhosPlaying();
    void pressedEnableGameweave();

    const std::string& clientApplicationId() const { return mClientApplicationId; }
    void setClientApplicationId(std::string id) { mClientApplicationId = std::move(id); }
    GWGameProfilePageInfo* gameProfileInfo() const { return mGameProfileInfo.get(); }
    bool wasOfflineLastRefresh() const { return mWasOfflineLastRefresh; }
    bool usingLongButtons() const { return mUsingLongButtons; }
    GWButtonPanel* buttonPanel() const { return mButtonPanel.get(); }
    Button* leaderboardsButton() const { return mLeaderboardsButton.get(); }
    Button* achievementsButton() const { return mAchievementsButton.get(); }
    GWBadgeButton* challengesButton() const { return mChallengesButton.get(); }
    Button* discussionsButton() const { return mDiscussionsButton.get(); }
    GWBadgeButton* fanClubButton() const { return mFanClubButton.get(); }
    Button* whosPlayingButton() const { return mWhosPlayingButton.get(); }
    Button* discussionsLongButton() const { return mDiscussionsLongButton.get(); }
    GWBadgeButton* fanClubLongButton() const { return mFanClubLongButton.get(); }
    Button* whosPlayingLongButton() const { return mWhosPlayingLongButton.get(); }
    // Without the three long buttons (a layout may leave them out) the grid is always used.
    void removeLongButtons();

    // GWBannerProvider: the featured-game banner while this page is the root of its stack.
    bool isBannerAvailableNow() override;
    std::string bannerCellControllerName() override { return "FeaturedGame"; }
    Ref<Object> getBannerResource() override { return nullptr; }
    bool supportsComparison() const { return false; }
    bool canReceiveCallbacksNow() const override { return true; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "GWGameProfileController"; }

    void _downloadedGameProfile(GWPaginatedSeries& series);
    void _failedDownloadingGameProfile(Object*);
    void _switchToOnlineMode(Object*);
    void _stayInOfflineMode(Object*);

private:
    void _downloadGameProfileInfo();
    void _refreshView();
    void _unviewedChallengesChanged(const Notification& n);
    void _unreadAnnouncementsChanged(const Notification& n);
    bool showsRunningGame() const;
    Size buttonSize(bool longLayout) const;
    void setGridImages(Button* button, int row) const;

    std::string mClientApplicationId;
    Ref<GWGameProfilePageInfo> mGameProfileInfo;
    bool mWasOfflineLastRefresh = false, mUsingLongButtons = false;
    Ref<View> mBackgroundView;
    Ref<GWButtonPanel> mButtonPanel;
    Ref<Button> mLeaderboardsButton, mAchievementsButton, mDiscussionsButton, mWhosPlayingButton, mDiscussionsLongButton,
        mWhosPlayingLongButton;
    Ref<GWBadgeButton> mChallengesButton, mFanClubButton, mFanClubLongButton;
    bool mObservingBadges = false;
};

}  // namespace gw
