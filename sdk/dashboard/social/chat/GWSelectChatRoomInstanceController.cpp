/*
 * Shows rooms that were handed over beforehand and joins the one tapped, opening its page when the
 * join succeeds. The two static functions need no instance, so the page of room kinds uses them
 * for its own joins as well.
 */
#include "sdk/dashboard/social/chat/GWSelectChatRoomInstanceController.h"

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/chat/GWChatRoomController.h"
#include "sdk/services/community/GWChatRoom.h"
#include "sdk/services/community/GWChatServices.h"

namespace gw {

void GWSelectChatRoomInstanceController::pushChatRoom(GWChatRoomInstance* room, NavigationController* nav) {
    if (!nav) return;
    auto page = dynamicRefCast<GWChatRoomController>(GWControllerLoader::load("ChatRoom", nullptr));
    if (!page) return;
    // Set before the push, so that the page has its room by the time it is shown.
    page->setRoomInstance(Ref<GWChatRoomInstance>(room));
    nav->pushViewController(page, true);
}

void GWSelectChatRoomInstanceController::pushRoomFullScreen(NavigationController* nav) {
    GWSocialPages::pushErrorPage(nav, "The room you attempted to join is full. Please try another room.");
}

Object* GWSelectChatRoomInstanceController::getService() { return GWChatRoomInstanceService::sharedInstance(); }

void GWSelectChatRoomInstanceController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWChatRoomInstance", "ChatRoomInstance");
}

void GWSelectChatRoomInstanceController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate&) {
    // Success is invoked before this call returns, and an empty list goes the same way, so failure
    // is never used.
    success.invoke(GWPaginatedSeries::paginatedSeriesFromArray(mPreLoaded));
}

void GWSelectChatRoomInstanceController::onCellWasClicked(Object* resource, IndexPath) {
    auto* room = dynamic_cast<GWChatRoomInstance*>(resource);
    // Checked before the loading screen goes up, since without a join nothing would take it down.
    if (!room) return;
    showLoadingScreen();
    GWChatRoomInstanceService::attemptToJoinRoom(room, false, GWDelegate(this, &GWSelectChatRoomInstanceController::onJoinedRoom),
                                                 GWDelegate(this, &GWSelectChatRoomInstanceController::onFailedToJoinRoom));
}

void GWSelectChatRoomInstanceController::onJoinedRoom(Object*) {
    // Hidden ahead of the tab check, so a join that finishes in a hidden tab leaves no loading
    // screen behind, though it opens no page.
    hideLoadingScreen();
    if (isInHiddenTab()) return;
    pushChatRoom(GWChatRoomInstanceService::getCachedLastRoomJoined(), navigationController());
}

void GWSelectChatRoomInstanceController::onFailedToJoinRoom(Object*) {
    hideLoadingScreen();
    // An error page already on show is kept, and no second one is stacked on it.
    if (!GWSocialPages::isShowingErrorScreen(navigationController())) pushRoomFullScreen(navigationController());
}

}  // namespace gw
