#pragma once
// The page "Profile": one player under the player banner, how many friends and games he has with
// buttons to list them, and for another player the buttons to add or remove him as a friend, to start
// a conversation and to report him. The player is the framed navigation's context user, else the one
// the page was given.

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/GWUser.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"

namespace gw {

class GWPaginatedSeries;

class GWTableControllerHelper;

class GWProfileController : public GWViewController, public GWBannerProvider {
public:
    // The height of the page's buttons: the page scrolls when the frame is lower.
    static constexpr double kContentHeight = 260;

    GWProfileController();
    // Pushes the profile of `user` on the dashboard's active navigation controller, unless that
    // profile is already the visible page.
    static void showProfileForUser(GWUser* user);
    // A new profile page of `user`, titled with his name; null when `nav` already shows his profile.
    static Ref<GWProfileController> getProfileControllerForUser(GWUser* user, NavigationController* nav);
    // Pushes `profile` about `user` on `nav`, animated.
    static void pushInContextOfUser(const Ref<GWProfileController>& profile, GWUser* user, NavigationController* nav);

    // The player shown: the page's context user, else the one given.
    GWUser* user() const;
    void setUser(Ref<GWUser> user) { mUser = std::move(user); }
    GWForumPost* reportUserForumPost() const { return mReportUserForumPost.get(); }
    void setReportUserForumPost(Ref<GWForumPost> post) { mReportUserForumPost = std::move(post); }
    GWForumThreadViewController* forumThreadView() const { return mForumThreadView.get(); }
    void setForumThreadView(GWForumThreadViewController* page);
    GWPaginatedSeriesHeader* friendsInfo() const { return mFriendsInfo.get(); }
    GWPaginatedSeriesHeader* gamesInfo() const { return mGamesInfo.get(); }
    Label* friendsSubtextLabel() const { return mFriendsSubtextLabel.get(); }
    Label* gamesSubtextLabel() const { return mGamesSubtextLabel.get(); }
    View* actionPanelView() const { return mActionPanelView.get(); }
    Button* toggleFriendButton() const { return mToggleFriendButton.get(); }

    // Banner: the player banner of the shown player; a touch on the local player's picture opens the
    // picture selection.
    bool isBannerAvailableNow() override { return true; }
    std::string bannerCellControllerName() override { return "PlayerBanner"; }
    Ref<Object> getBannerResource() override;
    bool bannerProfilePictureTouched() override;

    void onGamesClicked();
    void onFriendsClicked();
    void onToggleFollowing();
    void onInstantMessage();
    void onFlag();

    void profileDownloadSucceeded(GWPaginatedSeries& sections);
    void profileDownloadFailed(Object* failure);
    void onFollowChangedState(Object* reply);
    void onFollowFailedChangingState(Object* failure);
    void conversationStarted(GWPaginatedSeries& reply);
    void conversationError(Object* failure);

    bool canReceiveCallbacksNow() const override { return true; }
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "GWProfileController"; }

private:
    void updateFriendButtonState(bool followed);
    void showTexts();

    Ref<GWUser> mUser;  // retained; used without a framed context
    Ref<GWPaginatedSeriesHeader> mFriendsInfo, mGamesInfo;
    Ref<GWForumPost> mReportUserForumPost;
    Ref<GWForumThreadViewController> mForumThreadView;
    Ref<Label> mFriendsSubtextLabel, mGamesSubtextLabel, mTitleLabel;
    Ref<View> mActionPanelView;
    Ref<Button> mToggleFriendButton, mFriendsButton, mGamesButton, mMessageButton, mFlagButton;
};

}  // namespace gw
