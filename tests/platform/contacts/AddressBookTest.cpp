// The address-book stand-in: the empty phone, access asked for and refused, people filled in.
#include <gtest/gtest.h>

#include "platform/contacts/AddressBook.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// The address book is one shared object, so TearDown clears the people and the access answer
// before the next test asks again.
class AddressBookTest : public test::PlatformTest {
protected:
    void TearDown() override {
        AddressBook::shared().reset();
        PlatformTest::TearDown();
    }
    // Gives the answer to one access request, or nothing if the loop went idle without one. The
    // callback refers to a local, so the loop runs before the return.
    std::optional<bool> ask() {
        std::optional<bool> answer;
        AddressBook::shared().requestAccess([&](bool granted) { answer = granted; });
        EXPECT_FALSE(answer);  // never inside the call
        loop().runUntilIdle();
        return answer;
    }
};

TEST_F(AddressBookTest, AnEmptyPhoneGrantsAccessToNobody) {
    AddressBook& book = AddressBook::shared();
    EXPECT_EQ(book.authorizationStatus(), AddressBook::Authorization::NotDetermined);
    EXPECT_EQ(ask(), std::optional<bool>(true));
    EXPECT_EQ(book.authorizationStatus(), AddressBook::Authorization::Authorized);
    EXPECT_TRUE(book.people().empty());
}

TEST_F(AddressBookTest, PeopleAreReadOnlyWithAccess) {
    AddressBook& book = AddressBook::shared();
    // Zed goes in before Ann, yet people() gives Ann first, so the list does not follow the order
    // of adding. Ann's empty last name must leave no trailing space in the composite name.
    const int32_t zed = book.add({0, "Zed", "Adams", {{"mobile", "+1 555 0100"}}, {}, {}});
    book.add({0, "Ann", "", {}, {{"home", "ann@example.com"}}, {}});
    EXPECT_TRUE(book.people().empty());  // not asked yet
    ASSERT_EQ(ask(), std::optional<bool>(true));
    auto people = book.people();
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].compositeName(), "Ann");
    EXPECT_EQ(people[1].compositeName(), "Zed Adams");
    ASSERT_TRUE(book.person(zed));
    EXPECT_EQ(book.person(zed)->phoneNumbers[0].value, "+1 555 0100");

    // Refusing also takes back access already granted: the list and the lookup by id both come up
    // empty, and asking again answers false.
    book.refuse();
    EXPECT_EQ(book.authorizationStatus(), AddressBook::Authorization::Denied);
    EXPECT_TRUE(book.people().empty());
    EXPECT_FALSE(book.person(zed));
    EXPECT_EQ(ask(), std::optional<bool>(false));
}

}  // namespace
}  // namespace gw
