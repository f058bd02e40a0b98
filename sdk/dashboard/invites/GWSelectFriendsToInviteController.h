#pragma once
// "SelectFriendsToInvite" (titled "Invite Friends"): the player's friends who can be invited to the
// game, with check marks; a tap chooses or unchooses a friend (matched by user id, so friends chosen
// on an earlier visit show checked). "Done" hands the choice back to the invite-type page and pops;
// the back button is hidden.
//
// The list loads only after the server answered whether the player follows anyone (a failed answer
// leaves it unloaded); later refreshes wait 5 s behind the loading screen. Without invitable friends it
// shows the import-friends message, which says that every friend already plays when the player
// follows someone. Main thread only.

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "sdk/services/GWUser.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWSelectInviteTypeController;

class GWSelectFriendsToInviteController : public GWTableSequenceControllerHelper, public GWFramedNavigationControllerBehavior {
public:
    // On a framed stack the picker keeps the bar, where its "Done" is.
    bool shouldShowNavBar() override { return true; }
    static constexpr int kUserNotSelected = -1;
    static constexpr double kRefreshDelay = 5.0;

    // Loads "SelectFriendsToInvite" for `inviteTypeController` with `alreadySelectedUsers` chosen; null
    // when the page is not in the program.
    static Ref<GWSelectFriendsToInviteController> inviteController(GWSelectInviteTypeController* inviteTypeController,
                                                                  const std::vector<Ref<Object>>& alreadySelectedUsers);
    ~GWSelectFriendsToInviteController() override;

    const std::vector<Ref<GWUser>>& selectedUsers() const { return mSelectedUsers; }
    bool followingAnyone() const { return mFollowingAnyone; }
    // Whether a delayed refresh is waiting for its time.
    bool isRefreshWaiting() const { return mRefreshTimer != nullptr; }
    // "Done": the choice goes back to the invite-type page and this page pops.
    void done();
    void cancel();
    void toggleSelectionOfUser(GWUser* user);

    void localUserFollowingAnyone(Object* answer);
    void localUserFollowingAnyoneFail(Object* failure);

    bool canReceiveCallbacksNow() const override { return true; }
    bool autoLoadData() override { return false; }
    std::string getNoDataFoundMessage() override { return ""; }
    std::string getDataNotLoadedYetMessage() override { return "Loading Invitation..."; }
    bool usePlainTableSectionHeaders() override { return true; }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void onSectionsCreated(const std::optional<Sections>& sections) override;
    void onCell(GWTableCellHelper* cell, Object* resource) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    Ref<ViewController> getNoDataFoundViewController() override;
    void hideLoadingScreen() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "GWSelectFriendsToInviteController"; }

private:
    void _refreshData();
    void _refreshDataNow();
    int _userIsAtSelectedIndex(const std::string& userId) const;
    void friendsLoaded(Object* series, Object* chained);
    void friendsFailed(Object* failure, Object* chained);

    std::vector<Ref<GWUser>> mSelectedUsers;
    Ref<GWSelectInviteTypeController> mInviteTypeController;
    Ref<Timer> mRefreshTimer;
    bool mStallNextRefresh = false;
    bool mFriendsDownloadOutstanding = false;
    bool mAnyFriendsDownloadOutstanding = false;
    bool mFollowingAnyone = false;
};

}  // namespace gw
