#pragma once
// The phone's people picker, as a stand-in: a page listing the address book's people with their phone
// numbers and e-mail addresses (one section a person, one row a value), from which the player picks
// one value of one person, or cancels with the "Cancel" bar button. Which values are offered is set
// with setDisplayedProperties (both kinds by default).
//
// Access to the book is asked for when the page first appears; without it (or with an empty book) the
// page says "No Contacts". A pick asks the delegate first about the person (false: nothing more
// happens) and then about the value; the delegate dismisses the picker itself. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/contacts/AddressBook.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace gw {

class PeoplePickerController;

enum class PersonProperty { PhoneNumber, Email };

class PeoplePickerDelegate {
public:
    virtual ~PeoplePickerDelegate() = default;
    virtual void peoplePickerNavigationControllerDidCancel(PeoplePickerController& picker) = 0;
    // The player chose `recordId`: true lets him choose one of the person's values.
    virtual bool shouldContinueAfterSelectingPerson(PeoplePickerController& picker, int32_t recordId) = 0;
    // The player chose the value `identifier` (its index among the person's values of `property`);
    // true would let the phone act on it (the stand-in does nothing more either way).
    virtual bool shouldContinueAfterSelectingPerson(PeoplePickerController& picker, int32_t recordId,
                                                    PersonProperty property, int32_t identifier) = 0;
};

class PeoplePickerController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    PeoplePickerController();
    ~PeoplePickerController() override;

    // Not retained.
    void setPeoplePickerDelegate(PeoplePickerDelegate* delegate) { mDelegate = delegate; }
    void setDisplayedProperties(std::vector<PersonProperty> properties) { mProperties = std::move(properties); }
    TableView* tableView() const { return mTable.get(); }
    // The rows shown, read from the book when the page appeared.
    struct Row {
        int32_t recordId;
        PersonProperty property;
        int32_t identifier;
    };
    const std::vector<std::vector<Row>>& rows() const { return mRows; }
    void cancel();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "PeoplePickerController"; }

    int numberOfSections(TableView& table) override;
    int numberOfRowsInSection(TableView& table, int section) override;
    Ref<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override;
    std::string titleForHeaderInSection(TableView& table, int section) override;
    void didSelectRowAtIndexPath(TableView& table, IndexPath path) override;

private:
    void reload();

    PeoplePickerDelegate* mDelegate = nullptr;  // not retained
    std::vector<PersonProperty> mProperties{PersonProperty::PhoneNumber, PersonProperty::Email};
    std::vector<std::vector<Row>> mRows;
    std::vector<std::string> mTitles;
    Ref<TableView> mTable;
    Ref<Label> mEmptyLabel;
    bool mAskedForAccess = false;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace gw
