/*
 * Checks what Device reports about the system, the UUIDs it makes, the identifier it keeps on disk
 * and the locale it reads from the environment. The identifier lives in a file under the data root
 * that GW_DATA_ROOT names, so those tests work on files in the fixture's root. The locale and
 * identifier tests change the process environment and put it back before they end.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Device.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class DeviceTest : public test::PlatformTest {};

TEST_F(DeviceTest, SystemFacts) {
    EXPECT_EQ(Device::systemName(), "Linux");
    std::string version = Device::systemVersion();
    ASSERT_FALSE(version.empty());
    // std::isdigit is undefined for negative values, hence the cast from a possibly signed char.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version[0]))) << version;
    EXPECT_FALSE(Device::machine().empty());
    EXPECT_FALSE(Device::model().empty());
    EXPECT_FALSE(Device::name().empty());
}

TEST_F(DeviceTest, UUIDsAreUpperCaseVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string u = Device::makeUUID();
        ASSERT_TRUE(Device::isUUID(u)) << u;
        // Checks the letter case apart from isUUID, so the test does not depend on whether isUUID
        // accepts lower case.
        EXPECT_EQ(u.find_first_of("abcdef"), std::string::npos) << u;
        // In the 8-4-4-4-12 layout, index 14 opens the third group and holds the version; index 19
        // opens the fourth, whose top two bits are 10, leaving 8, 9, A or B.
        EXPECT_EQ(u[14], '4');
        EXPECT_NE(std::string("89AB").find(u[19]), std::string::npos);
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 100u);
    // In turn: one digit short, an x where the first hyphen belongs, and a G that is no hex digit.
    EXPECT_FALSE(Device::isUUID("E621E1F8-C36C-495A-93FC-0C247A3E6E5"));
    EXPECT_FALSE(Device::isUUID("E621E1F8xC36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_FALSE(Device::isUUID("G621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
}

TEST_F(DeviceTest, DeviceIdIsMadeOnceAndKept) {
    std::string id = Device::deviceId();
    EXPECT_TRUE(Device::isUUID(id));
    EXPECT_EQ(Device::deviceId(), id);
    auto file = dataRoot() / "Application Support" / "DeviceIdentifier";
    std::string stored;
    std::error_code ec;
    ASSERT_TRUE(AtomicFile::read(file, stored, ec));
    EXPECT_EQ(stored, id + "\n");

    // Another data root is another installation.
    test::TempDir other;
    ::setenv("GW_DATA_ROOT", other.path().c_str(), 1);
    // The root is looked up again on each call; an identifier remembered for the process alone
    // would come back unchanged here.
    std::string otherId = Device::deviceId();
    EXPECT_NE(otherId, id);
    ::setenv("GW_DATA_ROOT", dataRoot().c_str(), 1);
    EXPECT_EQ(Device::deviceId(), id);
}

TEST_F(DeviceTest, DamagedDeviceIdIsReplaced) {
    auto file = dataRoot() / "Application Support" / "DeviceIdentifier";
    // An unreadable identifier is not overwritten in place: the old file is set aside under a
    // corrupt- name, with one log line, and a new id is made.
    ASSERT_TRUE(AtomicFile::write(file, "not a uuid"));
    test::LogCapture log;
    std::string id = Device::deviceId();
    EXPECT_TRUE(Device::isUUID(id));
    EXPECT_EQ(log.count("is damaged"), 1u);
    EXPECT_EQ(test::filesStartingWith(file.parent_path(), "DeviceIdentifier.corrupt-").size(), 1u);
}

TEST_F(DeviceTest, LocaleFromTheEnvironment) {
    // The encoding after a dot and the modifier after @ are dropped, and letter case is put right,
    // as EN_us to en_US. A region may be three digits. C, POSIX and malformed values give an empty
    // string.
    struct Case {
        const char* value;
        const char* locale;
    } cases[] = {
        {"en_US.UTF-8", "en_US"}, {"de_DE@euro", "de_DE"}, {"pt_BR.utf8", "pt_BR"}, {"fr", "fr"},
        {"es_419", "es_419"},     {"EN_us", "en_US"},      {"C", ""},              {"POSIX", ""},
        {"C.UTF-8", ""},          {"", ""},                {"x", ""},              {"en_", ""},
        {"e1_US", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Device::localeFromEnvironmentValue(c.value), c.locale) << c.value;

    // Being unset differs from being empty, so `had` records it apart from the saved text, and the
    // restore below unsets what was not there.
    std::string saved[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
        ::unsetenv(names[i]);
    }
    EXPECT_EQ(Device::currentLocale(), "en_US");
    ::setenv("LANG", "nl_NL.UTF-8", 1);
    EXPECT_EQ(Device::currentLocale(), "nl_NL");
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Device::currentLocale(), "ja_JP");
    ::setenv("LC_ALL", "C", 1);
    // LC_ALL hides LANG even when it names no language: nl_NL is still set here, but the answer is
    // the default en_US.
    EXPECT_EQ(Device::currentLocale(), "en_US");
    for (int i = 0; i < 3; ++i) {
        if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
        else ::unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace gw
