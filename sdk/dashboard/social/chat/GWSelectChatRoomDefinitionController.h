#pragma once
// The page "SelectChatRoomDefinition": the kinds of chat room the opener asked for (global, developer,
// the game's), with the room last visited on top. Choosing a kind lists its rooms, or joins the only
// one; choosing a room joins it and opens it. Every failure ends on an error page, never two. The list
// is asked for when the page is first shown, and on a later showing only while it has no rows; each
// time the page is shown again, the room last joined (as the join's reply counted its players) stands
// on top in place of the one there before.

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
    // The kinds come in one reply and there is no paged load: a reply that named further pages would
    // otherwise give the list a "load more" row that sends its tap to the base's paged hook, which
    // stops the program.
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
