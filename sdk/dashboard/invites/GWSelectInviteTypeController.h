#pragma once
// "SelectInviteType" (titled "Invite"): the first page of sending invitations. It loads the
// invitation's definition (one named by identifier, else the game's primary one) at every appearance,
// shows its icon and incentive in its header ("SelectInviteTypeHeader"), and offers two sources of
// people, each with how many are chosen: "Weave Friends" (the friend picker, "SelectFriendsToInvite")
// and "Contacts" (the contact picker, "SelectContactsToInvite"). The pickers work on copies of the
// choice and hand it back with "Done". "Invite" opens the compose page ("InviteFriends") with the
// chosen friends followed by the chosen contacts, or says "No Friends Selected" when nobody is chosen.
//
// The flow ends through the compose page's close call: as the dashboard's modal content (openAsModal,
// with "Cancel" on the left) it closes the dashboard; pushed, it pops back to the page below this
// one, or to the stack's root. A missing or failed definition only hides the loading screen; the flow
// can still go on without one. Main thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "sdk/services/social/GWDeviceContact.h"
#include "sdk/services/social/GWInviteDefinition.h"
#include "sdk/ui/tables/GWTableStaticControllerHelper.h"

namespace gw {

class GWPaginatedSeries;

class GWSelectInviteTypeCell;
class GWSelectInviteTypeHeaderController;

class GWSelectInviteTypeController : public GWTableStaticControllerHelper {
public:
    enum InviteType { kFriends = 0, kContacts = 1 };

    // Loads "SelectInviteType" for the definition `inviteIdentifier` (empty: the game's primary one);
    // null when the page is not in the program.
    static Ref<GWSelectInviteTypeController> inviteTypeControllerWithInviteIdentifier(const std::string& inviteIdentifier);

    // Shows this page as the root of a new framed stack, the dashboard's only content, with "Cancel"
    // (closing the dashboard) on the left.
    void openAsModal();

    const std::string& inviteId() const { return mInviteId; }
    // Keeps `identifier` unless it is empty.
    void setInviteId(const std::string& identifier);
    GWInviteDefinition* definition() const { return mDefinition.get(); }
    GWSelectInviteTypeHeaderController* header() const { return mHeader; }
    GWSelectInviteTypeCell* cellForType(InviteType type) const { return mCells[type].get(); }

    // The chosen people of a source, and handing a picker's choice back.
    const std::vector<Ref<Object>>& getSelectedListForType(InviteType type) const { return mSelected[type]; }
    void updateSelectedType(InviteType type, const std::vector<Ref<Object>>& list);
    void updateCell(GWSelectInviteTypeCell* cell, size_t count);
    // Every contact added in the contact picker, chosen or not.
    const std::vector<Ref<GWDeviceContact>>& addedContacts() const { return mAddedContacts; }
    void setAddedContacts(std::vector<Ref<GWDeviceContact>> contacts) { mAddedContacts = std::move(contacts); }

    // The rows' operations and "Invite".
    void inviteGameweaveFriends();
    void inviteContacts();
    void advance();

    void didGetInviteDefinition(GWPaginatedSeries& resources);
    void didFailGetInviteDefinition(Object* failure);

    // Loader parameters: "inviteId" (text) and "openAsModal" (YES: openAsModal once loaded).
    bool performSetter(const std::string& selector, const Value& value) override;

    Sections buildTableSectionDescriptions() override;
    Object* getService() override { return nullptr; }
    std::string getNoDataFoundMessage() override { return ""; }
    std::string actionCellClassName() override { return ""; }
    void actionPressedForTag(int, IndexPath) override {}
    std::optional<std::string> getTableHeaderControllerName() override { return "SelectInviteTypeHeader"; }
    void onTableHeaderCreated(Object* header) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    Ref<View> viewForHeaderInSection(TableView& table, int section) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWSelectInviteTypeController"; }

private:
    Ref<GWSelectInviteTypeCell> createCell(InviteType type, const std::string& title, const std::string& iconName,
                                           std::function<void()> operation);
    // What ends the flow from the compose and completion pages.
    std::function<void()> closeInvocation();

    std::string mInviteId;
    GWSelectInviteTypeHeaderController* mHeader = nullptr;  // not retained: the page's table header
    Ref<GWInviteDefinition> mDefinition;
    std::array<std::vector<Ref<Object>>, 2> mSelected;
    std::array<Ref<GWSelectInviteTypeCell>, 2> mCells;
    std::vector<Ref<GWDeviceContact>> mAddedContacts;
    Ref<AlertView> mAlert;
};

}  // namespace gw
