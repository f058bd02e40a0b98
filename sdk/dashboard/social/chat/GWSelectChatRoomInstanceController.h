#pragma once
// The page "SelectChatRoomInstance": the rooms of one kind, as the kind page downloaded them; a tap
// joins the room and opens it. Its class operations open a room and the "room is full" page for both
// selection pages.

#include "platform/ui/NavigationController.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/services/community/GWChatRoom.h"

namespace gw {

class GWSelectChatRoomInstanceController : public GWTableSequenceControllerHelper {
public:
    // Loads "ChatRoom" for `room` and pushes it on `nav`, animated.
    static void pushChatRoom(GWChatRoomInstance* room, NavigationController* nav);
    // Pushes the error page saying the room is full on `nav`, animated.
    static void pushRoomFullScreen(NavigationController* nav);

    const GWPaginatedSeries::ObjectList& preLoadedChatRoomInstances() const { return mPreLoaded; }
    void setPreLoadedChatRoomInstances(GWPaginatedSeries::ObjectList rooms) { mPreLoaded = std::move(rooms); }

    std::optional<std::string> getTableHeaderControllerName() override { return std::nullopt; }
    std::string getNoDataFoundMessage() override { return "There are no available chat room instances"; }
    // The rooms are those the kind page downloaded, and there is no paged load here: a "load more" row
    // would send its tap to the base's paged hook, which stops the program.
    bool allowPagination() override { return false; }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    // No request: the rooms handed over are the answer.
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void onJoinedRoom(Object* reply);
    void onFailedToJoinRoom(Object* failure);
    std::string className() const override { return "GWSelectChatRoomInstanceController"; }

private:
    GWPaginatedSeries::ObjectList mPreLoaded;  // retained rooms
};

}  // namespace gw
