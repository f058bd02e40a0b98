/*
 * Lists the kinds of room and leads a tap through to a joined room. A tapped kind has its rooms
 * fetched, and onLoadedInstances then joins the only one or pushes the page that lists them; a
 * tapped room goes straight to attemptToJoinRoom. The loading screen goes up at the tap and stays
 * up across the chained requests, so each way out of the chain has to hide it. The three include
 * flags are read when the list is requested, so they have to be set before that.
 */
#include "sdk/dashboard/social/chat/GWSelectChatRoomDefinitionController.h"

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/chat/GWSelectChatRoomInstanceController.h"
#include "sdk/services/community/GWChatRoom.h"
#include "sdk/services/community/GWChatServices.h"

namespace gw {

// The cast gives null when the loaded page is of another class.
Ref<GWSelectChatRoomDefinitionController> GWSelectChatRoomDefinitionController::roomSelection() {
    return dynamicRefCast<GWSelectChatRoomDefinitionController>(GWControllerLoader::load("SelectChatRoomDefinition", nullptr));
}

bool GWSelectChatRoomDefinitionController::performSetter(const std::string& selector, const Value& value) {
    // The comma runs the setter and then answers true, meaning the selector was handled; other
    // selectors go on to the base.
    if (selector == "setIncludeGlobalRooms") return setIncludeGlobalRooms(value.asBool()), true;
    if (selector == "setIncludeDeveloperRooms") return setIncludeDeveloperRooms(value.asBool()), true;
    if (selector == "setIncludeApplicationRooms") return setIncludeApplicationRooms(value.asBool()), true;
    return GWTableSequenceControllerHelper::performSetter(selector, value);
}

Object* GWSelectChatRoomDefinitionController::getService() { return GWChatRoomDefinitionService::sharedInstance(); }

void GWSelectChatRoomDefinitionController::populateResourceMap(GWResourceControllerMap* map) {
    // Both classes are mapped because the table mixes kinds with the last visited room.
    map->addResource("GWChatRoomDefinition", "ChatRoomDefinition");
    map->addResource("GWChatRoomInstance", "ChatRoomInstance");
}

void GWSelectChatRoomDefinitionController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    GWChatRoomDefinitionService::getPage(1, mIncludeGlobalRooms, mIncludeDeveloperRooms, mIncludeApplicationRooms, true, success,
                                         failure);
}

void GWSelectChatRoomDefinitionController::viewWillAppear(bool animated) {
    // The bar names the page as the forums' entry to it does.
    if (title().empty()) setTitle("Chat Rooms");
    GWTableSequenceControllerHelper::viewWillAppear(animated);
    GWChatRoomInstance* last = GWChatRoomInstanceService::getCachedLastRoomJoined();
    // Before the list has arrived there are no sections to put the room above.
    if (!last || !mSections || mSections->empty()) return;
    GWTableSectionDescription* first = (*mSections)[0].get();
    const Ref<GWPaginatedSeries>& page = first->page();
    // A first section holding exactly one room instance is taken for the one inserted at an
    // earlier showing, and its room is replaced. Without this test each return to the page would
    // add another "Last Visited Room" section. A section with a single kind fails the cast and
    // gets the room inserted above it.
    if (page && page->count() == 1 && dynamic_cast<GWChatRoomInstance*>(page->objectAtIndex(0).get())) {
        page->setObjects({Ref<Object>(last)});
    } else {
        insertSection(GWTableSectionDescription::sectionWithTitle("Last Visited Room", Ref<Object>(last)), 0);
    }
    // The steps above change only the section data; the reload makes the table show it.
    reloadTableData();
}

void GWSelectChatRoomDefinitionController::onCellWasClicked(Object* resource, IndexPath) {
    if (auto* definition = dynamic_cast<GWChatRoomDefinition*>(resource)) {
        showLoadingScreen();
        GWChatRoomInstanceService::getPage(1, definition,
                                           GWDelegate(this, &GWSelectChatRoomDefinitionController::onLoadedInstances),
                                           GWDelegate(this, &GWSelectChatRoomDefinitionController::onFailedLoadingInstances));
    } else if (auto* room = dynamic_cast<GWChatRoomInstance*>(resource)) {
        showLoadingScreen();
        attemptToJoinRoom(room);
    }
}

// No rooms ends on the error page, one is joined at once, and two or more go to the list page.
void GWSelectChatRoomDefinitionController::onLoadedInstances(GWPaginatedSeries& series) {
    if (hideLoadingScreenIfInHiddenTab()) return;
    if (series.count() == 0) return onFailedLoadingInstances(nullptr);
    if (series.count() == 1) {
        // The loading screen is left up here, because the join goes on under it and its callbacks
        // hide it.
        if (auto* room = series.onlyObjectOf<GWChatRoomInstance>()) return attemptToJoinRoom(room);
        return onFailedLoadingInstances(nullptr);
    }
    hideLoadingScreen();
    auto rooms = dynamicRefCast<GWSelectChatRoomInstanceController>(GWControllerLoader::load("SelectChatRoomInstance", nullptr));
    if (!rooms || !navigationController()) return;
    // Handed over before the push, since the list page answers its own index request from these
    // rooms.
    rooms->setPreLoadedChatRoomInstances(series.objects());
    navigationController()->pushViewController(rooms, true);
}

void GWSelectChatRoomDefinitionController::onFailedLoadingInstances(Object*) {
    // Hidden before the check below, so that the loading screen also goes when an error page is
    // already showing.
    hideLoadingScreen();
    if (GWSocialPages::isShowingErrorScreen(navigationController())) return;
    GWSocialPages::pushErrorPage(navigationController(), "An error occurred when trying to download available rooms. Please try again.");
}

// Shared by a tapped room, the only room of a kind and the last room's button, each of which has
// put the loading screen up. The tab is checked again because the player may have left it while
// the rooms were loading.
void GWSelectChatRoomDefinitionController::attemptToJoinRoom(GWChatRoomInstance* room) {
    if (hideLoadingScreenIfInHiddenTab()) return;
    GWChatRoomInstanceService::attemptToJoinRoom(room, false, GWDelegate(this, &GWSelectChatRoomDefinitionController::onJoinedRoom),
                                                 GWDelegate(this, &GWSelectChatRoomDefinitionController::onFailedToJoinRoom));
}

void GWSelectChatRoomDefinitionController::onJoinedRoom(Object*) {
    if (hideLoadingScreenIfInHiddenTab()) return;
    hideLoadingScreen();
    // The room comes from the service's cache and not from the reply, which goes unused.
    GWSelectChatRoomInstanceController::pushChatRoom(GWChatRoomInstanceService::getCachedLastRoomJoined(), navigationController());
}

void GWSelectChatRoomDefinitionController::onFailedToJoinRoom(Object*) {
    hideLoadingScreen();
    if (!GWSocialPages::isShowingErrorScreen(navigationController()))
        GWSelectChatRoomInstanceController::pushRoomFullScreen(navigationController());
}

void GWSelectChatRoomDefinitionController::onClickedButton() {
    GWChatRoomInstance* last = GWChatRoomInstanceService::getCachedLastRoomJoined();
    // Left before the loading screen goes up, as no callback would come to hide it.
    if (!last) return;
    showLoadingScreen();
    attemptToJoinRoom(last);
}

// True tells the caller to stop: the chain ends there and nothing is pushed in a tab the player is
// not looking at.
bool GWSelectChatRoomDefinitionController::hideLoadingScreenIfInHiddenTab() {
    if (!isInHiddenTab()) return false;
    hideLoadingScreen();
    return true;
}

}  // namespace gw
