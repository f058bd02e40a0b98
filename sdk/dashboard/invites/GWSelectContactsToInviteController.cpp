/*
 * Lets the player gather address-book contacts and mark which of them to invite. The header opens
 * the people picker and turns the answer into a record id, a name and one value, which it passes
 * to the page through addPersonWithId. The page keeps two lists: the added contacts are the
 * table's rows, the selected ones decide the check marks. Both are filled from the invite-type
 * page at the start and handed back in done. The page must introduce itself to the header once the
 * table has made it, or picks have nowhere to go.
 */
#include "sdk/dashboard/invites/GWSelectContactsToInviteController.h"

#include <algorithm>

#include "platform/contacts/AddressBook.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/invites/GWContactCell.h"
#include "sdk/dashboard/invites/GWSelectInviteTypeController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/widgets/GWColors.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

// Header ---------------------------------------------------------------------------------------------

GWSelectContactsToInviteHeaderController::~GWSelectContactsToInviteHeaderController() {
    // The navigation controller around the picker can keep it alive longer than this header, so
    // the delegate is cleared to stop the picker from calling an object that is gone.
    if (mPeoplePicker) mPeoplePicker->setPeoplePickerDelegate(nullptr);
    // The popover keeps itself while shown: it goes with the header that opened it.
    if (mPeoplePickerPopover) mPeoplePickerPopover->dismissPopoverAnimated(false);
}

void GWSelectContactsToInviteHeaderController::loadView() {
    auto root = make<View>(Rect(0, 0, 320, 56));
    root->setAutoresizingMask(FlexibleWidth);
    root->setBackgroundColor(Color::clear());
    mAddContactButton = GWDefaultButton::greenButton(Rect(10, 8, 300, 32));
    mAddContactButton->setAutoresizingMask(FlexibleWidth);
    mAddContactButton->addTarget(this, [this](Control&) { addContact(); }, TouchUpInside);
    root->addSubview(mAddContactButton);
    mAddContactIcon = make<ImageView>(Rect(20, 14, 20, 20));
    mAddContactIcon->setContentMode(ContentMode::Center);
    mAddContactIcon->setImage(GWImageLoader::loadImage("GWSelectInviteTypePhone.png"));
    root->addSubview(mAddContactIcon);
    mAddContactLabel = make<Label>(Rect(48, 14, 250, 20));
    mAddContactLabel->setText("Add a Contact From Your Address Book");
    mAddContactLabel->setFont(Font::boldSystem(13));
    mAddContactLabel->setTextColor(Color::white(1));
    mAddContactLabel->setBackgroundColor(Color::clear());
    mAddContactLabel->setAutoresizingMask(FlexibleWidth);
    root->addSubview(mAddContactLabel);
    setView(root);
}

// Asking for the view first makes sure the label exists. The label ends at 14 + 20 = 34, so the
// header becomes 54 points high; a null content view gives the width 320.
void GWSelectContactsToInviteHeaderController::resizeView(View* contentView) {
    view();
    const double width = contentView ? contentView->bounds().width() : 320;
    view()->setFrame(Rect(0, 0, width, mAddContactLabel->frame().maxY() + 20));
    view()->layoutIfNeeded();
}

// Each call makes a fresh picker inside its own navigation controller. Without a root controller
// nothing is opened, even on a large screen.
void GWSelectContactsToInviteHeaderController::addContact() {
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    if (!root) return;
    // An earlier picker may still be on screen; detached from the header, it can no longer report
    // a pick or a cancel here.
    if (mPeoplePicker) mPeoplePicker->setPeoplePickerDelegate(nullptr);
    mPeoplePicker = make<PeoplePickerController>();
    mPeoplePicker->setPeoplePickerDelegate(this);
    mPeoplePicker->setDisplayedProperties({PersonProperty::Email, PersonProperty::PhoneNumber});
    auto picker = make<NavigationController>(Ref<ViewController>(mPeoplePicker));
    if (GWDashboardHost::current().isLargeScreen()) {
        // The old popover keeps itself while shown, so replacing the reference alone would leave
        // it open beside the new one.
        if (mPeoplePickerPopover) mPeoplePickerPopover->dismissPopoverAnimated(false);
        mPeoplePickerPopover = make<PopoverController>(picker);
        mPeoplePickerPopover->presentPopoverFromRect(mAddContactButton->frame(), view(), PopoverArrowAny, true);
        return;
    }
    root->presentModalViewController(picker, true);
}

// Closes the picker the same way addContact opened it: the popover on a large screen, the root's
// modal page otherwise. The delegate is cleared before the reference is dropped, so nothing more
// arrives from the closing picker.
void GWSelectContactsToInviteHeaderController::_dismissPeoplePicker() {
    if (mPeoplePicker) mPeoplePicker->setPeoplePickerDelegate(nullptr);
    mPeoplePicker.reset();
    if (GWDashboardHost::current().isLargeScreen()) {
        if (mPeoplePickerPopover) mPeoplePickerPopover->dismissPopoverAnimated(true);
        mPeoplePickerPopover.reset();
        return;
    }
    if (ViewController* root = GameweaveDashboardLaunch::getRootController()) root->dismissModalViewController(true);
}

void GWSelectContactsToInviteHeaderController::peoplePickerNavigationControllerDidCancel(PeoplePickerController&) {
    _dismissPeoplePicker();
}

// Choosing a person is not enough, as an invitation needs one number or address. True lets the
// picker go on to that person's values, and the overload below takes the choice.
bool GWSelectContactsToInviteHeaderController::shouldContinueAfterSelectingPerson(PeoplePickerController&, int32_t) {
    return true;
}

bool GWSelectContactsToInviteHeaderController::shouldContinueAfterSelectingPerson(PeoplePickerController&, int32_t recordId,
                                                                                  PersonProperty property,
                                                                                  int32_t identifier) {
    // The dismissal lets go of the picker that is making this call, so the local reference keeps
    // the header alive until the method returns.
    Ref<GWSelectContactsToInviteHeaderController> keep(this);
    _dismissPeoplePicker();
    const AddressBookPerson* person = AddressBook::shared().person(recordId);
    if (!person) return false;
    const auto& values = property == PersonProperty::Email ? person->emails : person->phoneNumbers;
    // The identifier is used as an index into the list for the picked property: with two e-mails 0
    // and 1 are accepted, while -1 and 2 end the pick without adding anybody.
    if (identifier < 0 || static_cast<size_t>(identifier) >= values.size()) return false;
    const std::string value = values[identifier].value;
    std::string name;
    // First "Ann" and last "Lee" give "Ann Lee", "Lee" alone gives "Lee", and a record with
    // neither is named by the picked number or address, so the row has a name unless that value is
    // empty too.
    if (!person->firstName.empty() && !person->lastName.empty()) {
        name = person->firstName + " " + person->lastName;
    } else if (!person->firstName.empty() || !person->lastName.empty()) {
        name = person->firstName.empty() ? person->lastName : person->firstName;
    } else {
        name = value;
    }
    // The pointer is null until the page's onTableHeaderCreated sets it; the picker is closed by
    // then, and the pick is dropped.
    if (!mContactInviteController) return false;
    if (property == PersonProperty::Email) {
        mContactInviteController->addPersonWithId(recordId, name, person->imageData, GWSelectContactsToInviteController::Email{value});
    } else {
        mContactInviteController->addPersonWithId(recordId, name, person->imageData, GWSelectContactsToInviteController::PhoneNumber{value});
    }
    return false;
}

// Page -----------------------------------------------------------------------------------------------

Ref<GWSelectContactsToInviteController> GWSelectContactsToInviteController::inviteController(
    GWSelectInviteTypeController* inviteTypeController, const std::vector<Ref<GWDeviceContact>>& alreadyAdded,
    const std::vector<Ref<Object>>& alreadySelected) {
    auto page = dynamicRefCast<GWSelectContactsToInviteController>(GWControllerLoader::load("SelectContactsToInvite", nullptr));
    if (!page) return nullptr;
    // This reference is owning, so the invite-type page stays alive until done has reported back
    // to it.
    page->mInviteTypeController = Ref<GWSelectInviteTypeController>(inviteTypeController);
    page->mAddedContacts = alreadyAdded;
    // The invite-type page keeps its choices as plain objects; entries that are not contacts are
    // left out.
    for (const Ref<Object>& object : alreadySelected)
        if (auto contact = dynamicRefCast<GWDeviceContact>(object)) page->mSelectedContacts.push_back(contact);
    return page;
}

void GWSelectContactsToInviteController::viewDidLoad() {
    GWTableSequenceControllerHelper::viewDidLoad();
    setTitle("Invite Contacts");
    Ref<GWDefaultButton> doneButton = GWDefaultButton::textButton(Rect(0, 0, 56, 30));
    doneButton->setTitle("Done", StateNormal);
    doneButton->addTarget(this, [this](Control&) { done(); }, TouchUpInside);
    setRightBarButton(doneButton);
    setHidesBackButton(true);
}

// The rows come straight from mAddedContacts, so success is invoked before this method returns and
// failure is not used. The series gets its own list of references, which is why a later addition
// needs a reload to appear.
void GWSelectContactsToInviteController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate&) {
    GWPaginatedSeries::ObjectList objects(mAddedContacts.begin(), mAddedContacts.end());
    success.invoke(GWPaginatedSeries::paginatedSeriesFromArray(std::move(objects)));
}

void GWSelectContactsToInviteController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWDeviceContact", "SelectableContact");
}

void GWSelectContactsToInviteController::onSectionsCreated(const std::optional<Sections>& sections) {
    if (sections && !sections->empty()) (*sections)[0]->setTitle(std::string("Contacts To Invite"));
}

void GWSelectContactsToInviteController::onTableHeaderCreated(Object*) {
    mHeader = tableHeader<GWSelectContactsToInviteHeaderController>();
    if (mHeader) mHeader->setContactInviteController(this);
}

// Compares objects, not record ids. This holds because the lists copied in inviteController share
// their contact objects and addPerson reuses the one already added for a record.
bool GWSelectContactsToInviteController::isSelected(const GWDeviceContact* contact) const {
    return std::any_of(mSelectedContacts.begin(), mSelectedContacts.end(),
                       [contact](const Ref<GWDeviceContact>& c) { return c.get() == contact; });
}

void GWSelectContactsToInviteController::onCell(GWTableCellHelper* cell, Object* resource) {
    auto* selectable = dynamic_cast<GWSelectableContactCell*>(cell);
    auto* contact = dynamic_cast<GWDeviceContact*>(resource);
    if (selectable && contact) selectable->setChecked(isSelected(contact));
}

// The choice changes only if the table can supply the row's cell, so check mark and list change
// together. New choices go to the end, which keeps the list in the order of tapping.
void GWSelectContactsToInviteController::onCellWasClicked(Object* resource, IndexPath path) {
    auto* contact = dynamic_cast<GWDeviceContact*>(resource);
    auto* cell = dynamic_cast<GWSelectableContactCell*>(tableView()->cellForRowAtIndexPath(path));
    if (contact && cell) {
        auto at = std::find_if(mSelectedContacts.begin(), mSelectedContacts.end(),
                               [contact](const Ref<GWDeviceContact>& c) { return c.get() == contact; });
        if (at == mSelectedContacts.end()) {
            cell->setChecked(true);
            mSelectedContacts.push_back(Ref<GWDeviceContact>(contact));
        } else {
            cell->setChecked(false);
            mSelectedContacts.erase(at);
        }
    }
    // The check mark shows the choice, so the row's own highlight is taken away whether or not the
    // choice changed.
    if (contact) tableView()->deselectRowAtIndexPath(path, true);
}

void GWSelectContactsToInviteController::addPersonWithId(int32_t recordId, const std::string& name, std::vector<uint8_t> imageData,
                                                         const PhoneNumber& number) {
    addPerson(recordId, name, std::move(imageData), number.value, "");
}

void GWSelectContactsToInviteController::addPersonWithId(int32_t recordId, const std::string& name, std::vector<uint8_t> imageData,
                                                         const Email& email) {
    addPerson(recordId, name, std::move(imageData), "", email.value);
}

// Keeps one contact per record id and one way to reach it, since callers pass the other value
// empty. If record 7 is picked by phone and later by e-mail, the same contact ends with an empty
// number and the new address, and its name and picture stay as they were.
void GWSelectContactsToInviteController::addPerson(int32_t recordId, const std::string& name, std::vector<uint8_t> imageData,
                                                   const std::string& number, const std::string& email) {
    Ref<GWDeviceContact> contact;
    for (const Ref<GWDeviceContact>& added : mAddedContacts)
        if (added->recordId() == recordId) contact = added;
    if (contact) {
        contact->setNumber(number);
        contact->setEmail(email);
    } else {
        contact = make<GWDeviceContact>();
        contact->setRecordId(recordId);
        contact->setName(name);
        contact->setImageData(std::move(imageData));
        contact->setNumber(number);
        contact->setEmail(email);
        mAddedContacts.push_back(contact);
    }
    // Picking again a contact that was unchecked chooses it once more. The test prevents a second
    // entry, of which a tap would erase only the first and leave the contact chosen.
    if (!isSelected(contact.get())) mSelectedContacts.push_back(contact);
    reloadDataFromServer();
}

void GWSelectContactsToInviteController::done() {
    // Popping can release the navigation stack's hold on this page, so the local reference keeps
    // it alive to the end of the method.
    Ref<GWSelectContactsToInviteController> keep(this);
    if (mInviteTypeController) {
        std::vector<Ref<Object>> chosen(mSelectedContacts.begin(), mSelectedContacts.end());
        mInviteTypeController->updateSelectedType(GWSelectInviteTypeController::kContacts, chosen);
        // The added list goes back as well as the chosen one, so contacts left unchecked can be
        // listed again when the page is next opened with it.
        mInviteTypeController->setAddedContacts(mAddedContacts);
    }
    if (NavigationController* nav = navigationController()) nav->popViewController(true);
}

}  // namespace gw
