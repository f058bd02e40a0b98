/*
 * Lists the players a user follows (the friends tab) or those who follow him (the pending tab).
 * mCurTabType steers nearly everything: the request, the empty text, the bar button and what
 * deleting a row means. Switching tabs sets it and reloads, and onResourcesDownloaded then updates
 * the counts, drops the header and picks the button. Removals go to the server first and the list
 * reloads after the answer. mFriendCount holds the size of the last friends list loaded, adjusted
 * by the add and remove notifications.
 */
#include "sdk/dashboard/social/players/GWFriendsController.h"

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/players/GWImportFriendsController.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/ui/GWPageContext.h"

namespace gw {

GWFriendsController::GWFriendsController() : GWTableSequenceControllerHelper(TableView::Style::Plain) {
    auto& center = NotificationCenter::defaultCenter();
    // Observed from construction rather than from the first appearance, so friend changes are
    // noted while the page is not on screen.
    for (const char* name : {GWNSNotificationPendingFriendCountChanged, GWNSNotificationAddFriend, GWNSNotificationRemoveFriend})
        mObservers.push_back(center.observe(name, nullptr, [this](const Notification& n) { _notificationCallback(n); }));
}

GWFriendsController::~GWFriendsController() = default;

// The user of the surrounding page context comes first; without one, the local user is looked up
// once and kept in mUser. The result can be null, and callers test for it.
GWUser* GWFriendsController::user() const {
    if (GWPageContext* context = GWPageContext::of(this))
        if (GWUser* contextUser = context->currentUser()) return contextUser;
    if (!mUser) mUser = GameweaveUserOptions::localUser();
    return mUser.get();
}

bool GWFriendsController::isLocalList() const {
    GWUser* shown = user();
    return shown && shown->isLocalUser();
}

Object* GWFriendsController::getService() { return GWFriendsService::sharedInstance(); }

void GWFriendsController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWFriendsController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    GWUser* shown = user();
    // Without a user the failure is reported at once, so the caller still gets an answer to its
    // request.
    if (!shown) return failure.invoke();
    // The friends request takes no page number, as that list comes whole; the pending list comes
    // page by page.
    if (mCurTabType == kFriendsTab) GWFriendsService::getAllUsersFollowedByUserAlphabetical(shown->userId(), success, failure);
    else GWFriendsService::getUsersFollowingUser(shown->userId(), true, page, success, failure);
}

void GWFriendsController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWUser", "User"); }

std::optional<std::string> GWFriendsController::getTableHeaderControllerName() {
    if (!isLocalList()) return std::nullopt;
    return "FriendsHeader";
}

GWFriendsHeaderController* GWFriendsController::header() const {
    return tableHeader<GWFriendsHeaderController>();
}

void GWFriendsController::onTableHeaderCreated(Object*) {
    auto* tabs = tableHeader<GWFriendsHeaderController>();
    if (!tabs) return;
    tabs->setCallbackTarget(this);
    tabs->addTab("Friends", &GWFriendsController::onFollowingSelected);
    tabs->addTab("Pending", &GWFriendsController::onFollowersSelected);
    tabs->setIsForLocalUser(isLocalList());
    // The badge is addressed by the tab's title, so this string must match the one given to
    // addTab.
    tabs->setBadgeValue(static_cast<int>(GameweaveUserOptions::pendingFriendsCount()), "Pending");
    // The header is made anew after a download, so the selected tab has to be restored from
    // mCurTabType.
    tabs->showTab(mCurTabType != kFriendsTab ? "Pending" : "Friends");
}

std::string GWFriendsController::getNoDataFoundMessage() {
    const bool local = isLocalList();
    if (mCurTabType == kFriendsTab)
        return local ? "You have not added any Gameweave friends yet. Check the Pending tab to see who wants to friend you!"
                     : "This user has not added any Gameweave friends yet.";
    return local ? "Here's where you'll find any pending friend requests.  You can choose to either add them to your Friends list or "
                   "delete the request."
                 : "This user has no pending friends.";
}

Ref<ViewController> GWFriendsController::getNoDataFoundViewController() {
    // The import page stands in for the empty list only for the local player, on the friends tab,
    // with no friends counted. In other cases null is returned, which leaves the text of
    // getNoDataFoundMessage.
    if (!isLocalList() || mFriendCount != 0 || mCurTabType != kFriendsTab) return nullptr;
    setEditing(false);
    mAlwaysRefresh = true;
    auto import = dynamicRefCast<GWImportFriendsController>(GWControllerLoader::load("ImportFriends", nullptr));
    if (import) import->setController(this);
    return import;
}

void GWFriendsController::onCellWasClicked(Object* resource, IndexPath) {
    auto* friendUser = dynamic_cast<GWUser*>(resource);
    if (!friendUser) return;
    GWProfileController::showProfileForUser(friendUser);
    // The player may add or remove this friend on the profile, so the list reloads on return.
    mRefreshOnNextDidAppear = true;
}

void GWFriendsController::onResourcesDownloaded(GWPaginatedSeries* series) {
    GWTableSequenceControllerHelper::onResourcesDownloaded(series);
    // A new header for the new data.
    if (mTableHeaderController) mTableHeaderController->view()->removeFromSuperview();
    // Reset only after the view has left its parent, since the pointer is what reaches that view.
    mTableHeaderController.reset();
    if (mCurTabType == kPendingTab) {
        // The header's total is used, not the number of objects, because this list is paged: with
        // 60 requests and 25 on the page, the count is 60.
        if (series && series->header()) GameweaveUserOptions::setPendingFriendsCount(series->header()->totalObjects());
        if (GameweaveUserOptions::pendingFriendsCount() != 0)
            _updateEditButtonState();
        else setRightBarButton(nullptr);
    } else if (mCurTabType == kFriendsTab) {
        // The whole list comes in sections by initial, or as the players themselves.
        mFriendCount = 0;
        if (series)
            for (const Ref<Object>& o : series->objects()) {
                auto* section = dynamic_cast<GWTableSectionDescription*>(o.get());
                // A section adds the size of its page, or 0 without one, and a bare player adds 1.
                // Sections of 2 and 3 players give 5.
                mFriendCount += section ? (section->page() ? static_cast<int>(section->page()->count()) : 0) : 1;
            }
        if (isLocalList()) setRightBarButton(GWSocialPages::systemBarButton(BarButtonSystemItem::Add, [this] { findFriendsPressed(); }));
        else setRightBarButton(nullptr);
    }
}

// Reads the table's current state, so it has to be called after setEditing to show the right
// button.
void GWFriendsController::_updateEditButtonState() {
    const bool editing = tableView()->isEditing();
    setRightBarButton(GWSocialPages::systemBarButton(editing ? BarButtonSystemItem::Done : BarButtonSystemItem::Edit,
                                                     [this] { _toggleEditing(); }));
}

// Does nothing before the view is loaded, since there is no table to switch yet.
void GWFriendsController::setEditing(bool editing) {
    if (!isViewLoaded()) return;
    tableView()->setEditing(editing, true);
}

void GWFriendsController::_toggleEditing() {
    setEditing(!tableView()->isEditing());
    _updateEditButtonState();
}

// On the pending tab a deleted row removes that player as a follower; on the friends tab it makes
// the local player stop following him. The removed user travels with the second delegate because
// _removedFriend needs him.
void GWFriendsController::onResourceWasDeleted(Object* resource) {
    auto* removed = dynamic_cast<GWUser*>(resource);
    if (!removed) return;
    showLoadingScreen();
    GWDelegate failure(this, &GWFriendsController::_failedRemoving);
    if (mCurTabType == kPendingTab)
        GWFriendsService::removeLocalUsersFollower(removed->userId(), GWDelegate(this, &GWFriendsController::_removedPendingFriend), failure);
    else
        GWFriendsService::makeLocalUserStopFollowing(removed->userId(), GWDelegate(this, &GWFriendsController::_removedFriend, removed),
                                                     failure);
}

void GWFriendsController::_removedPendingFriend(Object*) {
    const uint32_t pending = GameweaveUserOptions::pendingFriendsCount();
    // Tests the count from before the removal, so 1 means the last request has just gone. With no
    // friends either, the page moves to the friends tab, where an empty list can offer the import
    // page.
    if (mFriendCount == 0 && pending == 1) {
        mCurTabType = kFriendsTab;
        setEditing(false);
    }
    // One less, never below zero: the count is unsigned, and a count the server already lowered to zero
    // would otherwise wrap to four billion pending requests.
    GameweaveUserOptions::setPendingFriendsCount(pending > 0 ? pending - 1 : 0);
    reloadDataFromServer();
}

void GWFriendsController::_removedFriend(Object*, GWUser* removed) {
    // A former friend who still follows the local player becomes a pending request again, so a
    // count of 2 becomes 3.
    if (removed && removed->followsLocalUser())
        GameweaveUserOptions::setPendingFriendsCount(GameweaveUserOptions::pendingFriendsCount() + 1);
    if (removed) GWSocialPages::postFriendChange(false, removed);
    reloadDataFromServer();
}

// The reload brings the table back in line with the server's list after a failed removal.
void GWFriendsController::_failedRemoving(Object*) { reloadDataFromServer(); }

void GWFriendsController::_notificationCallback(const Notification& n) {
    if (n.name == GWNSNotificationPendingFriendCountChanged) {
        if (GWFriendsHeaderController* tabs = header())
            tabs->setBadgeValue(static_cast<int>(GameweaveUserOptions::pendingFriendsCount()), "Pending");
        return;
    }
    // Adjusted at once because the count is read before the next download, for instance in
    // _removedPendingFriend. Loading the friends tab counts afresh.
    mFriendCount += n.name == GWNSNotificationAddFriend ? 1 : -1;
    mRefreshOnNextDidAppear = true;
}

void GWFriendsController::viewWillAppear(bool animated) {
    setTitle(isLocalList() ? "Weave Friends" : "Friends");
    // Presence is observed only between appearing and disappearing, as each change reloads the
    // whole list. The test keeps a repeated call from registering twice.
    if (!mPresenceObserver)
        mPresenceObserver = NotificationCenter::defaultCenter().observe(GWNSNotificationFriendPresenceChanged, nullptr,
                                                                        [this](const Notification& n) { friendPresenceDidChange(n); });
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

void GWFriendsController::viewDidAppear(bool animated) {
    if (mRefreshOnNextDidAppear) {
        // Raised just for the base class's call, so one appearance forces one reload. In the other
        // branch mAlwaysRefresh keeps its value, which may be true from
        // getNoDataFoundViewController.
        mAlwaysRefresh = true;
        GWTableSequenceControllerHelper::viewDidAppear(animated);
        mAlwaysRefresh = false;
    } else {
        GWTableSequenceControllerHelper::viewDidAppear(animated);
    }
    mRefreshOnNextDidAppear = false;
}

void GWFriendsController::friendPresenceDidChange(const Notification&) { reloadDataFromServer(); }

void GWFriendsController::viewDidDisappear(bool animated) {
    GWTableSequenceControllerHelper::viewDidDisappear(animated);
    mPresenceObserver.reset();
}

void GWFriendsController::profileUsersChanged(GWUser*, GWUser*) { reloadDataFromServer(); }

void GWFriendsController::onFollowingSelected() {
    mCurTabType = kFriendsTab;
    // Editing ends here because this tab's bar button is "Add" or none, which would leave no way
    // to finish it.
    setEditing(false);
    reloadDataFromServer();
}

void GWFriendsController::onFollowersSelected() {
    mCurTabType = kPendingTab;
    reloadDataFromServer();
}

void GWFriendsController::findFriendsPressed() {
    mRefreshOnNextDidAppear = true;
    GWSocialPages::pushPage(this, "ImportFriends");
    // No reload is needed here: the flag set above makes the next viewDidAppear load the list, by
    // then for the friends tab.
    mCurTabType = kFriendsTab;
    setEditing(false);
}

}  // namespace gw
