#pragma once
// The page "Friends": the players a player follows ("Friends") and, for the local player, those who
// follow him without being followed back ("Pending"), with removal by editing and an Add button that
// opens the import page. The local player's empty friends list shows the import page instead of a
// text. The player is the page's context user, else the one given, else the local player.

#include "platform/foundation/NotificationCenter.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/tabbar/GWSegmentedView.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

// The tabs over the local player's list ("FriendsHeader").
class GWFriendsHeaderController : public GWTabbedPageHeaderController {
public:
    bool isForLocalUser() const { return mIsForLocalUser; }
    void setIsForLocalUser(bool local) { mIsForLocalUser = local; }
    std::string className() const override { return "GWFriendsHeaderController"; }

private:
    bool mIsForLocalUser = false;
};

class GWFriendsController : public GWTableSequenceControllerHelper, public GWProfileFrame {
public:
    enum Tab { kFriendsTab = 0, kPendingTab = 1 };
    GWFriendsController();
    ~GWFriendsController() override;

    GWUser* user() const;
    void setUser(Ref<GWUser> user) { mUser = std::move(user); }
    bool isLocalList() const;
    int curTabType() const { return mCurTabType; }
    int friendCount() const { return mFriendCount; }

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool allowPagination() override { return mCurTabType == kPendingTab; }
    bool usePlainTableSectionHeaders() override { return true; }
    bool shouldAlwaysRefreshWhenShown() override { return mAlwaysRefresh; }
    bool allowEditing() override { return isLocalList(); }
    bool shouldConfirmResourceDeletion() override { return false; }
    std::optional<std::string> getTableHeaderControllerName() override;
    void onTableHeaderCreated(Object* header) override;
    std::string getNoDataFoundMessage() override;
    Ref<ViewController> getNoDataFoundViewController() override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void onResourcesDownloaded(GWPaginatedSeries* series) override;
    void onResourceWasDeleted(Object* resource) override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The framed navigation changed its players: the list is loaded again.
    void profileUsersChanged(GWUser* user, GWUser* comparedToUser) override;
    void onFollowingSelected();
    void onFollowersSelected();
    // The Add button: the import page, reloading on return.
    void findFriendsPressed();
    void _toggleEditing();
    void _removedPendingFriend(Object* reply);
    void _removedFriend(Object* reply, GWUser* user);
    void _failedRemoving(Object* failure);
    std::string className() const override { return "GWFriendsController"; }

private:
    void _updateEditButtonState();
    void setEditing(bool editing);
    void _notificationCallback(const Notification& n);
    // A friend came online or went offline while the page is shown: the list is loaded again.
    void friendPresenceDidChange(const Notification& n);
    GWFriendsHeaderController* header() const;

    mutable Ref<GWUser> mUser;  // retained; used without a framed context (the local player unless given)
    int mCurTabType = kFriendsTab;
    bool mAlwaysRefresh = false, mRefreshOnNextDidAppear = false;
    int mFriendCount = 0;
    std::vector<Observation> mObservers;
    Observation mPresenceObserver;
};

}  // namespace gw
