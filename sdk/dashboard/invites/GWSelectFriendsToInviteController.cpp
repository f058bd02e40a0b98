/*
 * Lets the player choose friends to invite from a list the friends service downloads page by page.
 * Every appearance first asks whether the player follows anyone; a successful answer is stored for
 * the empty-list message and then refreshes the list. Two flags, one for each request, hold the
 * loading screen up until neither is outstanding. Taps edit a list of selected users, matched by
 * user id, which done hands to the invite-type page before popping.
 */
#include "sdk/dashboard/invites/GWSelectFriendsToInviteController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeController.h"
#include "sdk/dashboard/social/players/GWFullScreenImportFriendsMessage.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/ui/widgets/GWDefaultButton.h"
#include "sdk/ui/widgets/GWUserCell.h"

namespace gw {

Ref<GWSelectFriendsToInviteController> GWSelectFriendsToInviteController::inviteController(
    GWSelectInviteTypeController* inviteTypeController, const std::vector<Ref<Object>>& alreadySelectedUsers) {
    auto page = dynamicRefCast<GWSelectFriendsToInviteController>(GWControllerLoader::load("SelectFriendsToInvite", nullptr));
    if (!page) return nullptr;
    page->mInviteTypeController = Ref<GWSelectInviteTypeController>(inviteTypeController);
    // Objects that are not users are skipped; the rest keep their order.
    for (const Ref<Object>& object : alreadySelectedUsers)
        if (auto user = dynamicRefCast<GWUser>(object)) page->mSelectedUsers.push_back(user);
    return page;
}

GWSelectFriendsToInviteController::~GWSelectFriendsToInviteController() {
    // The timer's callback captures this page as a bare pointer and must not fire after the page
    // is gone.
    if (mRefreshTimer) mRefreshTimer->invalidate();
}

void GWSelectFriendsToInviteController::viewDidLoad() {
    GWTableSequenceControllerHelper::viewDidLoad();
    setTitle("Invite Friends");
    Ref<GWDefaultButton> doneButton = GWDefaultButton::textButton(Rect(0, 0, 56, 30));
    doneButton->setTitle("Done", StateNormal);
    doneButton->addTarget(this, [this](Control&) { done(); }, TouchUpInside);
    setRightBarButton(doneButton);
    setHidesBackButton(true);
}

Object* GWSelectFriendsToInviteController::getService() { return GWFriendsService::sharedInstance(); }

void GWSelectFriendsToInviteController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWUser", "SelectableUser");
}

// Once a first page has been requested, _refreshData waits for kRefreshDelay instead of asking for
// the list again at once.
void GWSelectFriendsToInviteController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
    mStallNextRefresh = true;
}

// The caller's delegates are chained behind this page's own, so friendsLoaded or friendsFailed
// runs first and then passes the answer on. If the service does not take the request, the flag is
// cleared and failure invoked here, as the caller would otherwise go on waiting.
void GWSelectFriendsToInviteController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    mFriendsDownloadOutstanding = true;
    // The download is over before the list takes its result, and also before it takes a failure:
    // `hideLoadingScreen` hides nothing while the flag is set, so a flag cleared only with a result
    // left the loading screen up for good after a failed load.
    if (!GWFriendsService::getInvitableFriends(page, GWDelegate(this, &GWSelectFriendsToInviteController::friendsLoaded, success),
                                               GWDelegate(this, &GWSelectFriendsToInviteController::friendsFailed, failure))) {
        mFriendsDownloadOutstanding = false;
        failure.invoke();
    }
}

void GWSelectFriendsToInviteController::friendsLoaded(Object* series, Object* chained) {
    mFriendsDownloadOutstanding = false;
    // The chained object carries the success delegate given to doIndexActionWithPage; invoking it
    // is what delivers the series to the list.
    if (auto* next = dynamic_cast<GWDelegateChained*>(chained)) next->invokeWith(series);
}

void GWSelectFriendsToInviteController::friendsFailed(Object* failure, Object* chained) {
    mFriendsDownloadOutstanding = false;
    if (auto* next = dynamic_cast<GWDelegateChained*>(chained)) next->invokeWith(failure);
}

void GWSelectFriendsToInviteController::onSectionsCreated(const std::optional<Sections>& sections) {
    if (sections && !sections->empty()) (*sections)[0]->setTitle(std::string("Friends To Invite"));
}

void GWSelectFriendsToInviteController::onCell(GWTableCellHelper* cell, Object* resource) {
    auto* selectable = dynamic_cast<GWSelectableUserCell*>(cell);
    auto* user = dynamic_cast<GWUser*>(resource);
    if (selectable && user) selectable->setChecked(_userIsAtSelectedIndex(user->userId()) != kUserNotSelected);
}

// Matches by id because a new download can bring different objects for the same friend. With "a",
// "b" and "c" selected, "b" gives 1 and "d" gives kUserNotSelected.
int GWSelectFriendsToInviteController::_userIsAtSelectedIndex(const std::string& userId) const {
    for (size_t i = 0; i < mSelectedUsers.size(); ++i)
        if (mSelectedUsers[i]->userId() == userId) return static_cast<int>(i);
    return kUserNotSelected;
}

void GWSelectFriendsToInviteController::onCellWasClicked(Object* resource, IndexPath path) {
    auto* user = dynamic_cast<GWUser*>(resource);
    if (user && dynamic_cast<GWSelectableUserCell*>(tableView()->cellForRowAtIndexPath(path))) toggleSelectionOfUser(user);
}

// Finds the user's row itself, so the caller needs no index path; a user who is not in the list is
// ignored. The object the table holds is the one that gets selected.
void GWSelectFriendsToInviteController::toggleSelectionOfUser(GWUser* user) {
    std::optional<IndexPath> path = getFirstIndexPathForResource(user);
    if (!path) return;
    auto shown = dynamicRefCast<GWUser>(getResourceAtIndexPath(*path));
    if (!shown) return;
    auto* cell = dynamic_cast<GWSelectableUserCell*>(tableView()->cellForRowAtIndexPath(*path));
    const int index = _userIsAtSelectedIndex(shown->userId());
    if (index == kUserNotSelected) {
        // There may be no cell for the row, for example when it is scrolled out of view; the
        // selection still changes, and onCell sets the mark when the cell is next filled.
        if (cell) cell->setChecked(true);
        mSelectedUsers.push_back(shown);
    } else {
        if (cell) cell->setChecked(false);
        mSelectedUsers.erase(mSelectedUsers.begin() + index);
    }
    tableView()->deselectRowAtIndexPath(*path, true);
}

void GWSelectFriendsToInviteController::done() {
    // The pop may drop the last outside reference to this page, so it is held until the method
    // ends.
    Ref<GWSelectFriendsToInviteController> keep(this);
    if (mInviteTypeController) {
        std::vector<Ref<Object>> chosen(mSelectedUsers.begin(), mSelectedUsers.end());
        mInviteTypeController->updateSelectedType(GWSelectInviteTypeController::kFriends, chosen);
    }
    if (NavigationController* nav = navigationController()) nav->popViewController(true);
}

// Closes the root's modal page without telling the invite-type page, so changes to the selection
// are not handed over.
void GWSelectFriendsToInviteController::cancel() {
    if (ViewController* root = GameweaveDashboardLaunch::getRootController()) root->dismissModalViewController(true);
}

Ref<ViewController> GWSelectFriendsToInviteController::getNoDataFoundViewController() {
    Ref<ViewController> page = GWControllerLoader::load("HeaderedFullscreenImportFriendsMessage", nullptr);
    auto* message = dynamic_cast<GWFullScreenImportFriendsMessage*>(page.get());
    if (!message) return page;
    message->setOwner(this);
    // The text is replaced only for a player known to follow someone, for whom an empty list means
    // there is nobody left to invite. The view is made first because the label is needed at once.
    if (mFollowingAnyone) {
        message->view();
        message->messageLabel()->setText("All of your friends have " + GameweaveSession::applicationDisplayName() +
                                         ". You can make more friends by importing them from Plaza or Twitter or find "
                                         "friends by their Gameweave name.");
    }
    return page;
}

void GWSelectFriendsToInviteController::viewWillAppear(bool animated) {
    GWTableSequenceControllerHelper::viewWillAppear(animated);
    showLoadingScreen();
}

void GWSelectFriendsToInviteController::viewDidAppear(bool animated) {
    GWTableSequenceControllerHelper::viewDidAppear(animated);
    // Set before the request goes out, so that an answer arriving at once clears the flag and is
    // not overwritten by it.
    mAnyFriendsDownloadOutstanding = true;
    if (!GWFriendsService::isLocalUserFollowingAnyone(GWDelegate(this, &GWSelectFriendsToInviteController::localUserFollowingAnyone),
                                                      GWDelegate(this, &GWSelectFriendsToInviteController::localUserFollowingAnyoneFail)))
        localUserFollowingAnyoneFail(nullptr);
}

// The answer is stored before the refresh, because an empty result makes
// getNoDataFoundViewController read it. An answer that is not a boolean counts as following
// nobody.
void GWSelectFriendsToInviteController::localUserFollowingAnyone(Object* answer) {
    mAnyFriendsDownloadOutstanding = false;
    hideLoadingScreen();
    auto* result = dynamic_cast<GWBooleanResult*>(answer);
    mFollowingAnyone = result && result->value();
    _refreshData();
}

// No refresh follows a failure: the list stays as its own download leaves it, and the loading
// screen goes once that download is over too.
void GWSelectFriendsToInviteController::localUserFollowingAnyoneFail(Object*) {
    mAnyFriendsDownloadOutstanding = false;
    hideLoadingScreen();
}

void GWSelectFriendsToInviteController::_refreshData() {
    if (!mStallNextRefresh) {
        _refreshDataNow();
        return;
    }
    showLoadingScreen();
    // A waiting refresh is replaced, so several calls within the delay lead to one refresh,
    // counted from the last call.
    if (mRefreshTimer) mRefreshTimer->invalidate();
    mRefreshTimer = RunLoop::main().scheduleTimer(kRefreshDelay, false, [this](Timer&) {
        mRefreshTimer.reset();
        _refreshDataNow();
    });
}

void GWSelectFriendsToInviteController::_refreshDataNow() { refreshData(); }

// If the following answer comes while friends are still downloading, its call returns here and the
// screen stays; friendsLoaded clears the other flag, and the next call gets through.
void GWSelectFriendsToInviteController::hideLoadingScreen() {
    if (mFriendsDownloadOutstanding || mAnyFriendsDownloadOutstanding) return;
    GWTableSequenceControllerHelper::hideLoadingScreen();
}

void GWSelectFriendsToInviteController::viewWillDisappear(bool animated) {
    // With both flags cleared, a request still under way no longer holds the loading screen up
    // once the page is leaving.
    mFriendsDownloadOutstanding = false;
    mAnyFriendsDownloadOutstanding = false;
    // A refresh still waiting is dropped: run while another page covers this one, it would show the
    // navigation's one loading indicator over that page, and hide it (that page's own wait as well)
    // when the friends came.
    if (mRefreshTimer) {
        mRefreshTimer->invalidate();
        mRefreshTimer.reset();
    }
    GWTableSequenceControllerHelper::viewWillDisappear(animated);
}

}  // namespace gw
