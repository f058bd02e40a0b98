/*
 * Keeps people in the order they were added and lets the authorization status gate every read.
 * requestAccess settles that status before its completion is queued, so people() already answers
 * when the completion runs.
 */
#include "platform/contacts/AddressBook.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

namespace gw {

std::string AddressBookPerson::compositeName() const {
    if (firstName.empty()) return lastName;
    if (lastName.empty()) return firstName;
    return firstName + " " + lastName;
}

AddressBook& AddressBook::shared() {
    static AddressBook book;
    return book;
}

void AddressBook::requestAccess(std::function<void(bool granted)> completion) {
    // Only the first request decides; later ones repeat the settled status.
    if (mStatus == Authorization::NotDetermined) mStatus = mRefuse ? Authorization::Denied : Authorization::Authorized;
    const bool granted = mStatus == Authorization::Authorized;
    RunLoop::main().performAfterDelay(0, [completion = std::move(completion), granted] {
        if (completion) completion(granted);
    });
}

std::vector<AddressBookPerson> AddressBook::people() const {
    if (mStatus != Authorization::Authorized) return {};
    std::vector<AddressBookPerson> sorted = mPeople;
    // Names compare byte by byte, so "Zoe" comes before "adam"; people with equal names keep the
    // order in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AddressBookPerson& a, const AddressBookPerson& b) { return a.compositeName() < b.compositeName(); });
    return sorted;
}

// The pointer leads into mPeople: a later add() or reset() may invalidate it, so use it at once.
const AddressBookPerson* AddressBook::person(int32_t recordId) const {
    if (mStatus != Authorization::Authorized) return nullptr;
    for (const AddressBookPerson& p : mPeople)
        if (p.recordId == recordId) return &p;
    return nullptr;
}

int32_t AddressBook::add(AddressBookPerson person) {
    person.recordId = mNextRecordId++;
    mPeople.push_back(std::move(person));
    return mPeople.back().recordId;
}

void AddressBook::refuse() {
    mRefuse = true;
    // NotDetermined is left alone, so that the next request still runs and ends in Denied.
    if (mStatus == Authorization::Authorized) mStatus = Authorization::Denied;
}

void AddressBook::reset() { *this = AddressBook(); }

}  // namespace gw
