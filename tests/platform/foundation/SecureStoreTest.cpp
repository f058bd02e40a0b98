/*
 * Tests the store of secret items, kept in a property list file and looked up by a key of several
 * parts. Most tests make a store on the fixture's file, change it, then open another store on the
 * same path, which stands in for a restart and sees only what reached the disk. Others write the
 * file by hand first, to check how older, damaged or partly damaged content is loaded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SecureStore.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

using Key = SecureStore::Key;
using Status = SecureStore::Status;

class SecureStoreTest : public test::PlatformTest {
protected:
    // The standard store is expected at this same path, so a change to the folder or file name
    // must be made in both places.
    std::filesystem::path file() const { return dataRoot() / "Application Support" / "Keychain.plist"; }
    // The two keys differ only in the account, and one account is the beginning of the other, so
    // matching by prefix would confuse them.
    const Key token{"api.example.com", "oauth_token_access", "oaut"};
    const Key secret{"api.example.com", "oauth_token_access_secret", "oaut"};
};

TEST_F(SecureStoreTest, AddFindUpdateRemove) {
    SecureStore s(file());
    EXPECT_FALSE(s.find(token));
    EXPECT_EQ(s.addString(token, "abc"), Status::Success);
    // Adding never overwrites: the refused call leaves "abc" in place, as the next line checks.
    EXPECT_EQ(s.addString(token, "other"), Status::DuplicateItem);
    EXPECT_EQ(s.findString(token), "abc");
    EXPECT_EQ(s.updateString(token, "def"), Status::Success);
    EXPECT_EQ(s.findString(token), "def");
    // Updating does not create an item, so a caller must add it first.
    EXPECT_EQ(s.updateString(secret, "x"), Status::ItemNotFound);
    // Each part of the key tells items apart.
    EXPECT_FALSE(s.find(Key{"other.example.com", token.account, token.kind}));
    EXPECT_FALSE(s.find(Key{token.server, token.account, "genp"}));
    // The fourth part is the security domain. token leaves it out, so a key that names one must
    // not match it.
    EXPECT_FALSE(s.find(Key{token.server, token.account, token.kind, "auth.example.com"}));
    EXPECT_EQ(s.remove(token), Status::Success);
    EXPECT_EQ(s.remove(token), Status::ItemNotFound);
    EXPECT_FALSE(s.find(token));
    // Pins the numeric codes, so rearranging the Status values must not change what code()
    // returns.
    EXPECT_EQ(SecureStore::code(Status::DuplicateItem), -25299);
    EXPECT_EQ(SecureStore::code(Status::ItemNotFound), -25300);
}

TEST_F(SecureStoreTest, ItemsSurviveARestartInAFileOfMode0600) {
    // Includes a zero byte, a byte that is not valid UTF-8 and two markup characters, none of
    // which may be lost in the XML file.
    Value::Bytes binary{0, 1, 2, 0xff, '<', '&'};
    {
        SecureStore s(file());
        ASSERT_EQ(s.addString(token, "tok\xC3\xA9n"), Status::Success);
        ASSERT_EQ(s.add(secret, binary), Status::Success);
        // An empty secret is still an item: it must be found as "" and not reported as absent.
        ASSERT_EQ(s.addString(Key{"b.example.com", "name", "oaut"}, ""), Status::Success);
        // Same server, account and kind as the item before, yet no duplicate, because the domain
        // differs.
        ASSERT_EQ(s.addString(Key{"b.example.com", "name", "oaut", "auth.example.com"}, "in a domain"), Status::Success);
    }
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SecureStore s(file());
    EXPECT_EQ(s.findString(token), "tok\xC3\xA9n");
    EXPECT_EQ(s.find(secret), binary);
    EXPECT_EQ(s.findString(Key{"b.example.com", "name", "oaut"}), "");
    EXPECT_EQ(s.findString(Key{"b.example.com", "name", "oaut", "auth.example.com"}), "in a domain");
    EXPECT_EQ(s.keys().size(), 4u);
    // Removes the items of one server, here token and secret, and returns how many went. The two
    // under b.example.com stay.
    EXPECT_EQ(s.removeAll("api.example.com"), 2u);
    // The new store reads the file while s is still alive, so the removal must already be on disk
    // and not wait for a destructor.
    EXPECT_EQ(SecureStore(file()).keys().size(), 2u);
    EXPECT_EQ(s.removeAll(), 2u);
    EXPECT_TRUE(SecureStore(file()).keys().empty());
}

// A file written before items had a security domain: its items are read with none.
TEST_F(SecureStoreTest, ItemsOfAFileWithoutSecurityDomainsAreRead) {
    std::filesystem::create_directories(file().parent_path());
    // The item has no entry for a domain, and it must still match token, whose key names none.
    Value item = Value::dict({{"Server", "api.example.com"}, {"Account", "oauth_token_access"}, {"Kind", "oaut"},
                              {"Data", Value::data("abc", 3)}});
    ASSERT_TRUE(PropertyList::writeFile(file(), Value::dict({{"Version", 1}, {"Items", Value::array({item})}}), 0600, nullptr));
    SecureStore s(file());
    EXPECT_EQ(s.findString(token), "abc");
}

TEST_F(SecureStoreTest, DamagedFilesAreSetAsideAndTheStoreStartsEmpty) {
    {
        SecureStore s(file());
        ASSERT_EQ(s.addString(token, "abc"), Status::Success);
    }
    std::string good;
    std::error_code ec;
    ASSERT_TRUE(AtomicFile::read(file(), good, ec));
    // Three kinds of damage: a file that lost its closing tags, bytes that are no property list,
    // and a well-formed list whose Items has the wrong type.
    const std::vector<std::string> damaged = {
        good.substr(0, good.size() - 20),
        "\x01\x02\x03",
        PropertyList::write(Value::dict({{"Items", "not a list"}})),
    };
    for (const auto& bytes : damaged) {
        // Clears the copy set aside in the round before, so that exactly one is expected each
        // time.
        std::filesystem::remove_all(file().parent_path());
        ASSERT_TRUE(AtomicFile::write(file(), bytes, 0600));
        // Capturing starts before the store exists, so a message logged while it loads is counted.
        test::LogCapture log;
        SecureStore s(file());
        EXPECT_TRUE(s.keys().empty());
        EXPECT_EQ(log.count("is damaged"), 1u);
        auto aside = test::filesStartingWith(file().parent_path(), "Keychain.plist.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        struct stat st {};
        ASSERT_EQ(::stat((file().parent_path() / aside[0]).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);  // the secrets kept aside stay private
        // After the damage the store must be usable at once and write a new file at the original
        // path.
        EXPECT_EQ(s.addString(token, "new"), Status::Success);
        EXPECT_EQ(SecureStore(file()).findString(token), "new");
    }
}

TEST_F(SecureStoreTest, DamagedItemsAreSkippedAndTheRestKept) {
    // One good item, one whose Data is a string instead of bytes, and one that is not a dictionary
    // at all.
    Value items = Value::array({
        Value::dict({{"Server", "s"}, {"Account", "good"}, {"Kind", "k"}, {"Data", Value::Bytes{1}}}),
        Value::dict({{"Server", "s"}, {"Account", "bad"}, {"Kind", "k"}, {"Data", "text, not data"}}),
        Value(5),
    });
    ASSERT_TRUE(PropertyList::writeFile(file(), Value::dict({{"Version", 1}, {"Items", items}}), 0600));
    test::LogCapture log;
    SecureStore s(file());
    EXPECT_EQ(s.find(Key{"s", "good", "k"}), (Value::Bytes{1}));
    EXPECT_EQ(s.keys().size(), 1u);
    // Both skipped items are reported in a single message that gives their number.
    EXPECT_EQ(log.count("skipped 2 damaged items"), 1u);
}

TEST_F(SecureStoreTest, AFailedWriteLeavesTheItemAbsent) {
    // A regular file stands where the store needs a folder, so every write below it fails.
    auto blocker = dataRoot() / "blocked";
    ASSERT_TRUE(AtomicFile::write(blocker, "x"));
    test::LogCapture log;
    SecureStore s(blocker / "Keychain.plist");
    EXPECT_EQ(s.addString(token, "abc"), Status::IOError);
    // The item must not stay in memory after the failed write, or it would seem stored and then
    // vanish at the next start.
    EXPECT_FALSE(s.find(token));
}

TEST_F(SecureStoreTest, StandardFollowsTheDataRoot) {
    ASSERT_EQ(SecureStore::standard().addString(token, "abc"), Status::Success);
    EXPECT_EQ(SecureStore::standard().path(), file());
    // Reading through a separate store shows that the shared one wrote to the file and did not
    // only remember the item.
    EXPECT_EQ(SecureStore(file()).findString(token), "abc");
}

TEST_F(SecureStoreTest, StandardStartsEmptyInAFreshDataRoot) {
    // When this runs after a test that filled the standard store, an item carried over from that
    // test's data root would show up here.
    EXPECT_TRUE(SecureStore::standard().keys().empty());
}

}  // namespace
}  // namespace gw
