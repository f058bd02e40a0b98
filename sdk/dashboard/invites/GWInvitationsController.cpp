/*
 * Lists the local player's invitations page by page and keeps the unread count in step with what
 * was listed. Both index actions end in one GWInviteService request, and its result arrives in
 * onResourcesDownloaded, which adjusts the count and offers editing. Row taps and row deletions
 * act on the GWInvite behind the row.
 */
#include "sdk/dashboard/invites/GWInvitationsController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceControllerMap.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/social/GWInvite.h"
#include "sdk/services/social/GWInviteService.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

void GWInvitationsController::viewDidLoad() {
    GWTableSequenceControllerHelper::viewDidLoad();
    setTitle("Invitations");
}

void GWInvitationsController::viewWillAppear(bool animated) {
    if (mReloadOnWillAppear) reloadDataFromServer();
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

// The id is not used: no single row is removed here, the whole list is fetched again at the next
// appearance.
void GWInvitationsController::notifyInviteIgnored(const std::string&) { mReloadOnWillAppear = true; }

Object* GWInvitationsController::getService() { return GWInviteService::sharedInstance(); }

void GWInvitationsController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWInvite", "Invite"); }

void GWInvitationsController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWInvitationsController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    Ref<GWUser> me = GameweaveUserOptions::localUser();
    // Without a local user, or one without an id, the request goes out with an empty id.
    GWInviteService::getInvitesForUser(me ? me->resourceId().value_or("") : "", page, success, failure);
}

void GWInvitationsController::onResourcesDownloaded(GWPaginatedSeries* series) {
    // The base class gets the series even when it is null; the check below only protects the
    // counting.
    GWTableSequenceControllerHelper::onResourcesDownloaded(series);
    if (!series) return;
    // Signed and wider than the stored count, so that it can pass below zero before it is clamped.
    // With 2 unread and 3 unviewed invitations listed it reaches -1 and 0 is stored; unsigned
    // arithmetic would wrap to a huge count.
    int64_t unread = GameweaveUserOptions::unreadInviteCount();
    for (const Ref<Object>& object : series->objects())
        if (auto* invite = dynamic_cast<GWInvite*>(object.get()); invite && invite->state() == "unviewed") --unread;
    GameweaveUserOptions::setUnreadInviteCount(uint32_t(std::max<int64_t>(unread, 0)));
    // The button first appears with a page that has rows; an empty page leaves the bar as it is.
    if (series->count() > 0) _updateEditButtonState();
}

void GWInvitationsController::onResourceWasDeleted(Object* resource) {
    // Both delegates are empty, so this page hears of neither outcome.
    if (auto* invite = dynamic_cast<GWInvite*>(resource)) GWInviteService::ignoreInvite(invite->resourceId().value_or(""), {}, {});
}

void GWInvitationsController::onCellWasClicked(Object* resource, IndexPath) {
    auto* invite = dynamic_cast<GWInvite*>(resource);
    NavigationController* nav = navigationController();
    if (!invite || !nav) return;
    // The page is handed only the invitation's id, not the object from the list.
    Ref<ViewController> page = GWControllerLoader::loadWithParamsDictionary(
        "ViewInvite", Value::dict({{"resourceId", Value(invite->resourceId().value_or(""))}}), nullptr);
    if (page) nav->pushViewController(page, true);
}

void GWInvitationsController::_toggleEditing() {
    tableView()->setEditing(!tableView()->isEditing(), true);
    // Must come after the switch, because the button is chosen from the table's new editing state.
    _updateEditButtonState();
}

void GWInvitationsController::_updateEditButtonState() {
    // The handler captures this without retaining it, so the button must not be used after the
    // controller is gone.
    setRightBarButton(GWSocialPages::systemBarButton(tableView()->isEditing() ? BarButtonSystemItem::Done : BarButtonSystemItem::Edit,
                                                     [this] { _toggleEditing(); }));
}

}  // namespace gw
