#pragma once
// "SelectContactsToInvite" (titled "Invite Contacts"): the address-book contacts added for invitations
// with check marks. Its header ("SelectContactsToInviteHeader") opens the platform's people picker,
// showing phone numbers and e-mail addresses (a modal page, on a large screen a popover at the add
// button); the person and value picked become a contact (or change
// the contact already added for that address-book record) and are chosen. A tap chooses or unchooses a
// contact. "Done" hands the chosen and the added contacts back to the invite-type page and pops; the
// back button is hidden. The page never contacts the server. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/contacts/PeoplePickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "sdk/services/social/GWDeviceContact.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWSelectContactsToInviteController;
class GWSelectInviteTypeController;

// The header: an add button with its icon and label, which opens the people picker over the dashboard.
// The name of a picked person is "First Last", the one of the two there is, or the picked value itself.
class GWSelectContactsToInviteHeaderController : public ViewController,
                                                 public GWTableControllerHeader,
                                                 public PeoplePickerDelegate {
public:
    ~GWSelectContactsToInviteHeaderController() override;

    ImageView* addContactIcon() const { return mAddContactIcon.get(); }
    Label* addContactLabel() const { return mAddContactLabel.get(); }
    Button* addContactButton() const { return mAddContactButton.get(); }
    PeoplePickerController* peoplePicker() const { return mPeoplePicker.get(); }
    // The popover holding the people picker on a large screen, or null.
    PopoverController* peoplePickerPopover() const { return mPeoplePickerPopover.get(); }
    // The contact picker; not retained.
    void setContactInviteController(GWSelectContactsToInviteController* page) { mContactInviteController = page; }

    void addContact();
    void _dismissPeoplePicker();

    void peoplePickerNavigationControllerDidCancel(PeoplePickerController& picker) override;
    bool shouldContinueAfterSelectingPerson(PeoplePickerController& picker, int32_t recordId) override;
    bool shouldContinueAfterSelectingPerson(PeoplePickerController& picker, int32_t recordId, PersonProperty property,
                                            int32_t identifier) override;

    void loadView() override;
    // The table's width; ends 20 points under the add label.
    void resizeView(View* contentView) override;
    std::string className() const override { return "GWSelectContactsToInviteHeaderController"; }

private:
    Ref<ImageView> mAddContactIcon;
    Ref<Label> mAddContactLabel;
    Ref<Button> mAddContactButton;
    Ref<PeoplePickerController> mPeoplePicker;
    Ref<PopoverController> mPeoplePickerPopover;
    GWSelectContactsToInviteController* mContactInviteController = nullptr;  // not retained
};

class GWSelectContactsToInviteController : public GWTableSequenceControllerHelper, public GWFramedNavigationControllerBehavior {
public:
    // On a framed stack the picker keeps the bar, where its "Done" is.
    bool shouldShowNavBar() override { return true; }
    // Loads "SelectContactsToInvite" for `inviteTypeController` with copies of its added and chosen
    // contacts; null when the page is not in the program.
    static Ref<GWSelectContactsToInviteController> inviteController(GWSelectInviteTypeController* inviteTypeController,
                                                                   const std::vector<Ref<GWDeviceContact>>& alreadyAdded,
                                                                   const std::vector<Ref<Object>>& alreadySelected);

    const std::vector<Ref<GWDeviceContact>>& addedContacts() const { return mAddedContacts; }
    const std::vector<Ref<GWDeviceContact>>& selectedContacts() const { return mSelectedContacts; }
    // The table's header, once made.
    GWSelectContactsToInviteHeaderController* header() const { return mHeader; }

    // The value a person was picked by: a phone number or an e-mail address.
    struct PhoneNumber {
        std::string value;
    };
    struct Email {
        std::string value;
    };
    // A person picked in the people picker, by phone number or by e-mail address.
    void addPersonWithId(int32_t recordId, const std::string& name, std::vector<uint8_t> imageData, const PhoneNumber& number);
    void addPersonWithId(int32_t recordId, const std::string& name, std::vector<uint8_t> imageData, const Email& email);
    void done();

    Object* getService() override { return nullptr; }
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int, const GWDelegate&, const GWDelegate&) override {}
    std::string getNoDataFoundMessage() override { return ""; }
    bool shouldDisplayEmptyDataSet() override { return false; }
    std::string getDataNotLoadedYetMessage() override { return "Loading Contacts..."; }
    std::optional<std::string> getTableHeaderControllerName() override { return "SelectContactsToInviteHeader"; }
    bool usePlainTableSectionHeaders() override { return true; }
    void populateResourceMap(GWResourceControllerMap* map) override;
    void onSectionsCreated(const std::optional<Sections>& sections) override;
    void onTableHeaderCreated(Object* header) override;
    void onCell(GWTableCellHelper* cell, Object* resource) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewDidLoad() override;
    std::string className() const override { return "GWSelectContactsToInviteController"; }

private:
    void addPerson(int32_t recordId, const std::string& name, std::vector<uint8_t> imageData, const std::string& number,
                   const std::string& email);
    bool isSelected(const GWDeviceContact* contact) const;

    Ref<GWSelectInviteTypeController> mInviteTypeController;
    GWSelectContactsToInviteHeaderController* mHeader = nullptr;  // not retained: the table's header
    std::vector<Ref<GWDeviceContact>> mSelectedContacts;
    std::vector<Ref<GWDeviceContact>> mAddedContacts;
};

}  // namespace gw
