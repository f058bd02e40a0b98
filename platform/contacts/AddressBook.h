#pragma once
// The phone's address book, as a stand-in: Linux has none, so it answers as a phone whose address
// book is empty, and tests fill it with people.
//
// Access is asked for once: until then the status is NotDetermined; requestAccess grants it (the
// phone's player says yes) unless refuse() was called, which makes it Denied. Reading people without
// access gives none. Completions run later on the main run loop, never inside the call. Main thread
// only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gw {

// One labelled value of a person: a phone number or an e-mail address ("mobile", "home", "work").
struct AddressBookValue {
    std::string label;
    std::string value;
};

struct AddressBookPerson {
    int32_t recordId = 0;  // given by the book when added
    std::string firstName;
    std::string lastName;
    std::vector<AddressBookValue> phoneNumbers;
    std::vector<AddressBookValue> emails;
    std::vector<uint8_t> imageData;  // an encoded picture; empty when none

    // "First Last", or whichever of the two there is.
    std::string compositeName() const;
};

class AddressBook {
public:
    enum class Authorization { NotDetermined, Denied, Authorized };

    static AddressBook& shared();

    Authorization authorizationStatus() const { return mStatus; }
    // Asks the player for access; `completion(granted)` runs later on the main run loop.
    void requestAccess(std::function<void(bool granted)> completion);
    // Everyone, sorted by composite name; none without access.
    std::vector<AddressBookPerson> people() const;
    // The person `recordId`, or none (also without access).
    const AddressBookPerson* person(int32_t recordId) const;

    // Filling and refusing, for tests ---------------------------------------------
    // Adds `person` with the next record id (from 1) and answers it.
    int32_t add(AddressBookPerson person);
    // The next request for access is refused, and access already given is taken back.
    void refuse();
    // Empty, no access asked for, nothing refused.
    void reset();

private:
    Authorization mStatus = Authorization::NotDetermined;
    bool mRefuse = false;
    int32_t mNextRecordId = 1;
    std::vector<AddressBookPerson> mPeople;
};

}  // namespace gw
