/*
 * Turns the address book into table sections and answers the table from that snapshot. Each
 * appearance rebuilds the snapshot through reload(), and so does the answer to the access request.
 * Rows hold only record id, property and value index; the text of a cell is looked up in the book
 * when the table asks for it. A tap travels from the table through the snapshot to the delegate,
 * which gets the same three values.
 */
#include "platform/contacts/PeoplePickerController.h"

namespace gw {

PeoplePickerController::PeoplePickerController() { setTitle("All Contacts"); }

// The flag is shared with an access completion that may still wait in the run loop; clearing it
// keeps that completion from touching a destroyed picker. The table is detached because another
// reference may keep it alive longer than its data source.
PeoplePickerController::~PeoplePickerController() {
    *mAlive = false;
    if (mTable) {
        mTable->setDataSource(nullptr);
        mTable->setDelegate(nullptr);
    }
}

void PeoplePickerController::loadView() {
    auto root = make<View>(Rect(0, 0, 320, 416));
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->setBackgroundColor(Color::white(1));
    mTable = make<TableView>(root->bounds());
    mTable->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mTable->setDataSource(this);
    mTable->setDelegate(this);
    root->addSubview(mTable);
    mEmptyLabel = make<Label>(Rect(20, 60, 280, 30));
    mEmptyLabel->setAutoresizingMask(FlexibleWidth);
    mEmptyLabel->setTextAlignment(TextAlignment::Center);
    mEmptyLabel->setText("No Contacts");
    mEmptyLabel->setBackgroundColor(Color::clear());
    root->addSubview(mEmptyLabel);
    auto cancelButton = make<Button>(Rect(0, 0, 64, 30), ButtonType::RoundedRect);
    cancelButton->setTitle("Cancel");
    cancelButton->addTarget(this, [this](Control&) { cancel(); }, TouchUpInside);
    setRightBarButton(cancelButton);
    setView(root);
}

void PeoplePickerController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    reload();
    AddressBook& book = AddressBook::shared();
    // Asks at most once per picker, and only while the book is undecided; the reload above has
    // already filled the page with what can be read now.
    if (mAskedForAccess || book.authorizationStatus() != AddressBook::Authorization::NotDetermined) return;
    mAskedForAccess = true;
    std::shared_ptr<bool> alive = mAlive;
    book.requestAccess([this, alive](bool) {
        if (*alive) reload();
    });
}

// mRows and mTitles are filled in step, so one section number serves both. With both properties
// shown, a person with two phone numbers and one e-mail gets the rows phone 0, phone 1, email 0.
void PeoplePickerController::reload() {
    mRows.clear();
    mTitles.clear();
    for (const AddressBookPerson& person : AddressBook::shared().people()) {
        std::vector<Row> rows;
        for (PersonProperty property : mProperties) {
            const auto& values = property == PersonProperty::PhoneNumber ? person.phoneNumbers : person.emails;
            for (size_t i = 0; i < values.size(); ++i) rows.push_back({person.recordId, property, static_cast<int32_t>(i)});
        }
        // A person without a value of the displayed kinds gets no section, so there is no header
        // without rows.
        if (rows.empty()) continue;
        mRows.push_back(std::move(rows));
        std::string name = person.compositeName();
        mTitles.push_back(name.empty() ? "No Name" : name);
    }
    // The label and the table do not exist until loadView has run.
    if (mEmptyLabel) mEmptyLabel->setHidden(!mRows.empty());
    if (mTable) mTable->reloadData();
}

void PeoplePickerController::cancel() {
    if (mDelegate) mDelegate->peoplePickerNavigationControllerDidCancel(*this);
}

int PeoplePickerController::numberOfSections(TableView&) { return static_cast<int>(mRows.size()); }

int PeoplePickerController::numberOfRowsInSection(TableView&, int section) {
    return section >= 0 && static_cast<size_t>(section) < mRows.size() ? static_cast<int>(mRows[section].size()) : 0;
}

std::string PeoplePickerController::titleForHeaderInSection(TableView&, int section) {
    return section >= 0 && static_cast<size_t>(section) < mTitles.size() ? mTitles[section] : std::string();
}

Ref<TableViewCell> PeoplePickerController::cellForRowAtIndexPath(TableView&, IndexPath path) {
    auto cell = make<TableViewCell>(TableViewCell::Style::Value2, "PersonValue");
    // A path outside the snapshot gets a blank cell, since the table needs a cell in any case.
    if (path.section < 0 || static_cast<size_t>(path.section) >= mRows.size() || path.row < 0 ||
        static_cast<size_t>(path.row) >= mRows[path.section].size())
        return cell;
    const Row& row = mRows[path.section][path.row];
    const AddressBookPerson* person = AddressBook::shared().person(row.recordId);
    // The book may have changed since the snapshot: access can be withdrawn, or the person can be
    // gone.
    if (!person) return cell;
    const auto& values = row.property == PersonProperty::PhoneNumber ? person->phoneNumbers : person->emails;
    if (static_cast<size_t>(row.identifier) >= values.size()) return cell;
    const AddressBookValue& value = values[row.identifier];
    cell->textLabel()->setText(value.label.empty() ? (row.property == PersonProperty::PhoneNumber ? "phone" : "email")
                                                   : value.label);
    if (Label* detail = cell->detailTextLabel()) detail->setText(value.value);
    return cell;
}

void PeoplePickerController::didSelectRowAtIndexPath(TableView& table, IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (!mDelegate || path.section < 0 || static_cast<size_t>(path.section) >= mRows.size() || path.row < 0 ||
        static_cast<size_t>(path.row) >= mRows[path.section].size())
        return;
    // A copy, because the delegate's first answer may cause a reload that clears mRows while the
    // row is still needed.
    const Row row = mRows[path.section][path.row];
    Ref<PeoplePickerController> keep(this);  // the delegate may dismiss the picker
    if (!mDelegate->shouldContinueAfterSelectingPerson(*this, row.recordId)) return;
    // Checked again, as the first call may have unset the delegate.
    if (mDelegate) mDelegate->shouldContinueAfterSelectingPerson(*this, row.recordId, row.property, row.identifier);
}

}  // namespace gw
