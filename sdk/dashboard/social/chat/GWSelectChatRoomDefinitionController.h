#pragma once
// The page "SelectChatRoomDefinition": the kinds of chat room the opener asked for (global, developer,
// the game's), with the room last visited on top. Choosing a kind lists its rooms, or joins the only
// one; choosing a room joins it and opens it. Every failure ends on an error page, never two. The page
// asks the server again each time it is shown, so that the last room's count of players is the
// server's (until the reply comes, the room as the player joined it stands in).

#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/services/community/GWChatRoom.h"

namespace gw {

class GWSelectChatRoomDefinitionController : public GWTableSequenceControllerHelper {
public:
    // Loads "SelectChatRoomDefinition".
    static Ref<GWSelectChatRoomDefinitionController> roomSelection();

    bool includeGlobalRooms() const { return mIncludeGlobalRooms; }
    void setIncludeGlobalRooms(bool v) { mIncludeGlobalRooms = v; }
    bool includeApplicationRooms() const { return mIncludeApplicationRooms; }
    void setIncludeApplicationRooms(bool v) { mIncludeApplicationRooms = v; }
    bool includeDeveloperRooms() const { return mIncludeDeveloperRooms; }
    void setIncludeDeveloperRooms(bool v) { mIncludeDeveloperRooms = v; }
    // The three kinds by name, as a launch or another page gives them ("setIncludeGlobalRooms", ...).
    bool performSetter(const std::string& selector, const Value& value) override;

    bool usePlainTableSectionHeaders() override { return true; }
    std::optional<std::string> getTableHeaderControllerName() override { return std::nullopt; }
    std::string getNoDataFoundMessage() override { return "There are no available chat rooms"; }
    bool allowPagination() override { return false; }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void viewWillAppear(bool animated) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;

    void onLoadedInstances(GWPaginatedSeries& series);
    void onFailedLoadingInstances(Object* failure);
    void attemptToJoinRoom(GWChatRoomInstance* room);
    void onJoinedRoom(Object* reply);
    void onFailedToJoinRoom(Object* failure);
    // Joins the last room again, when there is one.
    void onClickedButton();
    // In a hidden tab: hides the loading screen and answers true.
    bool hideLoadingScreenIfInHiddenTab();
    std::string className() const override { return "GWSelectChatRoomDefinitionController"; }

private:
    bool mIncludeGlobalRooms = false, mIncludeApplicationRooms = false, mIncludeDeveloperRooms = false;
};

}  // namespace gw
