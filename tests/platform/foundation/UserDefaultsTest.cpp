/*
 * Exercises the preferences store on real property list files under the data root: typed reads,
 * registered defaults, damaged files, failed saves and the shared instance. Values are typically
 * set through one UserDefaults, saved by synchronize or by its destruction, and read through
 * another on the same path, so the answers come from disk and not from memory. Where reports
 * matter, a LogCapture is set up before the store under test, since it only sees lines logged
 * while it is alive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class UserDefaultsTest : public test::PlatformTest {
protected:
    // This is also the path that the shared instance must choose for itself, as
    // StandardFollowsTheDataRoot checks.
    std::filesystem::path file() const { return dataRoot() / "Application Support" / "Preferences.plist"; }
};

TEST_F(UserDefaultsTest, TypedValuesSurviveARestart) {
    {
        // The inner scope ends this object before the next one opens the file, as a restart would.
        UserDefaults d(file());
        d.setBool(true, "b");
        d.setInteger(-42, "i");
        d.setDouble(2.5, "d");
        d.setString("text", "s");
        d.setData({1, 2, 3}, "data");
        d.setArray({1, "two"}, "a");
        d.setDictionary({{"k", 1}}, "dict");
        d.setObject(Value(Date{1e9}), "date");
        d.setObject("gone", "removed");
        d.removeObjectForKey("removed");
        ASSERT_TRUE(d.synchronize());
    }
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // The mask strips the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    UserDefaults d(file());
    EXPECT_TRUE(d.boolForKey("b"));
    EXPECT_EQ(d.integerForKey("i"), -42);
    EXPECT_EQ(d.doubleForKey("d"), 2.5);
    EXPECT_EQ(d.stringForKey("s"), "text");
    EXPECT_EQ(d.dataForKey("data"), (Value::Bytes{1, 2, 3}));
    EXPECT_EQ(Value(d.arrayForKey("a")), Value::array({1, "two"}));
    EXPECT_EQ(Value(d.dictionaryForKey("dict")), Value::dict({{"k", 1}}));
    EXPECT_EQ(d.objectForKey("date"), Value(Date{1e9}));
    EXPECT_TRUE(d.objectForKey("removed").isNull());
}

// No synchronize is called: the temporary is destroyed at the end of its statement, and its
// destructor has to save.
TEST_F(UserDefaultsTest, UnsavedChangesAreWrittenWhenTheObjectGoes) {
    { UserDefaults(file()).setInteger(7, "n"); }
    EXPECT_EQ(UserDefaults(file()).integerForKey("n"), 7);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUnsetKeysAndAreNotStored) {
    {
        UserDefaults d(file());
        d.registerDefaults({{"volume", 0.5}, {"music", true}});
        // A second registration merges into the first: "volume" changes to 0.75 and "music" stays
        // registered.
        d.registerDefaults({{"volume", 0.75}});
        EXPECT_EQ(d.doubleForKey("volume"), 0.75);
        EXPECT_TRUE(d.boolForKey("music"));
        d.setBool(false, "music");
        EXPECT_FALSE(d.boolForKey("music"));
        EXPECT_EQ(d.dictionaryRepresentation(), Value::dict({{"volume", 0.75}, {"music", false}}));
        // Removing the stored false uncovers the registered true again; it does not leave the key
        // unset.
        d.removeObjectForKey("music");
        EXPECT_TRUE(d.boolForKey("music"));
        d.setInteger(1, "stored");
    }
    auto onDisk = PropertyList::readFile(file());
    ASSERT_TRUE(onDisk);
    // "volume" was only registered and "music" was removed, so neither may reach the file.
    EXPECT_EQ(*onDisk, Value::dict({{"stored", 1}}));
}

TEST_F(UserDefaultsTest, MismatchedTypesAnswerEmptyAndTextsReadAsNumbers) {
    UserDefaults d(file());
    d.setString("42abc", "numText");
    d.setString("YES", "yes");
    d.setString(" 0.5", "half");
    d.setInteger(3, "three");
    d.setDouble(1.5, "onehalf");
    // Reading a number takes the leading digits and ignores the rest, so "42abc" gives 42, which
    // also reads as true.
    EXPECT_EQ(d.integerForKey("numText"), 42);
    EXPECT_TRUE(d.boolForKey("yes"));
    EXPECT_TRUE(d.boolForKey("numText"));
    d.setString("no", "no");
    EXPECT_FALSE(d.boolForKey("no"));
    EXPECT_EQ(d.doubleForKey("half"), 0.5);
    EXPECT_EQ(d.stringForKey("three"), "3");
    EXPECT_EQ(d.stringForKey("onehalf"), "1.5");
    EXPECT_TRUE(d.dataForKey("three").empty());
    EXPECT_TRUE(d.arrayForKey("numText").empty());
    EXPECT_TRUE(d.dictionaryForKey("numText").empty());
    EXPECT_EQ(d.integerForKey("missing"), 0);
    EXPECT_EQ(d.stringForKey("missing"), "");
    EXPECT_TRUE(d.objectForKey("missing").isNull());
}

// Damaged files: each is reported once, kept aside under a new name and replaced by the defaults.
TEST_F(UserDefaultsTest, DamagedFilesAreSetAsideAndReplacedByDefaults) {
    std::string good;
    {
        UserDefaults d(file());
        d.setString("value", "key");
        d.setData(Value::Bytes(200, 7), "blob");
        ASSERT_TRUE(d.synchronize());
        std::error_code ec;
        ASSERT_TRUE(AtomicFile::read(file(), good, ec));
    }
    const std::vector<std::string> damaged = {
        good.substr(0, good.size() / 2),           // truncated
        "",                                        // emptied
        std::string(300, '\0'),                    // zeroed
        PropertyList::write(Value::array({1})),    // a list where a dictionary belongs
        "garbage \xff\xfe",                        // not XML at all
    };
    for (const auto& bytes : damaged) {
        // Clearing the folder also removes the file set aside in the previous round, which keeps
        // the count of one below valid. The write that follows has to create the folder again.
        std::filesystem::remove_all(dataRoot() / "Application Support");
        ASSERT_TRUE(AtomicFile::write(file(), bytes));
        test::LogCapture log;
        UserDefaults d(file());
        d.registerDefaults({{"key", "default"}});
        EXPECT_EQ(d.stringForKey("key"), "default");
        EXPECT_EQ(log.count("is damaged"), 1u) << bytes.size();
        auto aside = test::filesStartingWith(file().parent_path(), "Preferences.plist.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        std::string kept;
        std::error_code ec;
        ASSERT_TRUE(AtomicFile::read(file().parent_path() / aside[0], kept, ec));
        EXPECT_EQ(kept, bytes);  // the damaged bytes are kept, not deleted
        // Setting aside moves the damaged file away, and nothing takes its place until the next
        // save.
        EXPECT_FALSE(std::filesystem::exists(file()));

        // Working on goes on as usual, and is not reported again.
        d.setString("fresh", "key");
        ASSERT_TRUE(d.synchronize());
        UserDefaults again(file());
        EXPECT_EQ(again.stringForKey("key"), "fresh");
        EXPECT_EQ(log.count("is damaged"), 1u);
    }
}

TEST_F(UserDefaultsTest, AFailedSaveIsReportedAndRetried) {
    // A plain file stands where the parent folder should be, so the folder cannot be created and
    // saving fails.
    auto blocker = dataRoot() / "blocked";
    ASSERT_TRUE(AtomicFile::write(blocker, "a file where a folder belongs"));
    test::LogCapture log;
    UserDefaults d(blocker / "Preferences.plist");
    d.setInteger(1, "n");
    EXPECT_FALSE(d.synchronize());
    EXPECT_FALSE(d.synchronize());
    // Two failed saves in a row give one report, so repeated retries do not fill the log.
    EXPECT_EQ(log.count("cannot save"), 1u);
    std::filesystem::remove(blocker);
    // The change set before the failures must still be pending, as nothing sets it again.
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(UserDefaults(blocker / "Preferences.plist").integerForKey("n"), 1);
}

TEST_F(UserDefaultsTest, StandardFollowsTheDataRoot) {
    UserDefaults& s = UserDefaults::standard();
    EXPECT_EQ(s.path(), file());
    s.setString("here", "where");
    ASSERT_TRUE(s.synchronize());
    EXPECT_TRUE(std::filesystem::exists(file()));

    test::TempDir otherRoot;
    ::setenv("GW_DATA_ROOT", otherRoot.path().c_str(), 1);
    // The changed variable is noticed by calling standard() again; the same object then switches
    // to the new path, so references held from before stay valid but answer from the other file.
    UserDefaults& again = UserDefaults::standard();
    EXPECT_EQ(&again, &s);
    EXPECT_EQ(again.path(), otherRoot.path() / "Application Support" / "Preferences.plist");
    EXPECT_TRUE(again.objectForKey("where").isNull());
    ::setenv("GW_DATA_ROOT", dataRoot().c_str(), 1);
    // Going back reads "here" from the first root, where synchronize had saved it before the
    // switch.
    EXPECT_EQ(UserDefaults::standard().stringForKey("where"), "here");
}

}  // namespace
}  // namespace gw
