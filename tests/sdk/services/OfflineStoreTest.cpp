/*
 * Drives the offline store through starts and stops against a real SQLite file in the test's data
 * root, then tests that file's own opening and recovery. The store reaches its database through
 * the installed services host and hands table setup, configuration and pending data to the
 * installed store clients, so both go in before the store starts. A recording client shows what
 * was asked and when, while one test uses the real table owners and reads the log for failing
 * statements. The database tests damage or lock the file between two openings and check what
 * becomes of its bytes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/GWOfflineDatabase.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "tests/platform/foundation/StoreTestSupport.h"
#include "tests/sdk/services/OfflineDatabaseServicesHost.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Records what the store asks of the table owners, in order.
struct RecordingClients : GWOfflineStoreClients {
    std::vector<std::string> calls;
    std::vector<bool> configParsed;  // one entry per application: whether a document was given

    void setupOfflineTables() override {
        // Reads the version during the callback, so the entry shows what was already recorded when
        // the owners were called. A check after the start could not tell that order.
        calls.push_back("setup achievements=" + std::to_string(GWOfflineService::getTableVersion("unlocked_achievements")));
    }
    void applyOfflineConfiguration(GWXmlDocument* document) override {
        configParsed.push_back(document != nullptr);
    }
    // Puts the user id into the answer, so a test can see that the id given to the store reached
    // the owner.
    GWNullableString achievementsSyncDate(const std::string& userId) override { return "ach-" + userId; }
    GWNullableString leaderboardsSyncDate(const std::string&) override { return "2026-12-01T10:00:00Z"; }
    void sendPendingAchievements(const std::string& userId) override { calls.push_back("achievements " + userId); }
    void sendPendingHighScores(const std::string& userId) override { calls.push_back("high scores " + userId); }
};

void writeFile(const fs::path& path, const std::string& bytes) {
    // Replaces whatever the file held. The temporary stream closes at the end of the statement, so
    // the bytes are written out before the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OfflineStoreTest : public test::PlatformTest {
protected:
    // Prepares the surroundings but does not start the store, so a test can still change the host,
    // the clients or the configuration file before its first start.
    void SetUp() override {
        PlatformTest::SetUp();
        bundle_ = std::make_unique<test::TempDir>();
        // Copies the value, because the pointer from getenv may no longer hold after the setenv
        // below.
        if (const char* old = std::getenv("GW_BUNDLE_DIR")) savedBundle_ = old;
        setenv("GW_BUNDLE_DIR", bundle_->path().c_str(), 1);
        GWServicesHost::install(&host_);
        GWOfflineService::setStoreClients(&clients_);
    }
    void TearDown() override {
        // The store stops while the host is still installed, since it closes its database through
        // that host.
        GWOfflineService::shutdownService();
        GWServicesHost::install(nullptr);
        GWOfflineService::setStoreClients(nullptr);
        GWSettings::Shutdown();
        // Drops the source that the version test installs, which would otherwise answer in later
        // tests of the same process.
        GWSettings::setLocalConfigurationSource({});
        if (savedBundle_) setenv("GW_BUNDLE_DIR", savedBundle_->c_str(), 1);
        else unsetenv("GW_BUNDLE_DIR");
        PlatformTest::TearDown();
    }

    // A start and a stop of the store, as one run of the application.
    void restart() {
        // The host, the clients and the data root outlive the restart, so recorded calls add up
        // over the runs and the second start finds the first one's file.
        GWOfflineService::shutdownService();
        GWOfflineService::initializeService();
    }

    fs::path configPath() const { return bundle_->path() / "gameweave_offline_config.xml"; }
    // Moves the file's time relative to its present one instead of taking the clock, so the change
    // shows however quickly the test runs. The file must exist, or last_write_time throws.
    void touchConfig(int secondsLater) {
        fs::last_write_time(configPath(), fs::last_write_time(configPath()) + std::chrono::seconds(secondsLater));
    }

    test::OfflineDatabaseServicesHost host_;
    RecordingClients clients_;
    std::unique_ptr<test::TempDir> bundle_;
    // Stays empty when the variable was not set before the test, which tells TearDown to remove it
    // rather than set it to an empty value.
    std::optional<std::string> savedBundle_;
};

TEST_F(OfflineStoreTest, NewDatabaseRecordsItsVersionsBeforeTheOwnersSetUp) {
    GWOfflineService::initializeService();
    ASSERT_NE(GWOfflineService::database(), nullptr);
    EXPECT_TRUE(fs::exists(dataRoot() / "Documents" / "weave_offline"));

    EXPECT_EQ(GWOfflineService::getTableVersion("table_versions"), 1);
    EXPECT_EQ(GWOfflineService::getTableVersion("unlocked_achievements"), 1);
    // The recording clients create no tables and record no versions, so this name has no version,
    // which reads as zero.
    EXPECT_EQ(GWOfflineService::getTableVersion("high_scores"), 0);
    EXPECT_EQ(clients_.calls, (std::vector<std::string>{"setup achievements=1"}));
}

TEST_F(OfflineStoreTest, VersionsPersistAndAnExistingAchievementsVersionIsKept) {
    GWOfflineService::initializeService();
    EXPECT_TRUE(GWOfflineService::setTableVersion("high_scores", 3));
    EXPECT_TRUE(GWOfflineService::setTableVersion("unlocked_achievements", 4));
    EXPECT_TRUE(GWOfflineService::setTableVersion("high_scores", 2));  // replaces

    restart();
    EXPECT_EQ(GWOfflineService::getTableVersion("high_scores"), 2);
    EXPECT_EQ(GWOfflineService::getTableVersion("unlocked_achievements"), 4);
    // The second start met version 4 and did not put it back to 1, and the owners saw the kept
    // value.
    EXPECT_EQ(clients_.calls.back(), "setup achievements=4");
}

// The schema steps rely on some statements failing (a row or a table that is already there, or an
// old table that never was); no other statement fails, on a new database or an existing one.
TEST_F(OfflineStoreTest, EveryStartWithTheTablesOwnersFailsOnlyTheStatementsItReliesOn) {
    // Swaps the recorder for the real table owners, whose schema statements are the ones under
    // test here.
    GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
    test::LogCapture log;
    GWOfflineService::initializeService();  // a new database
    for (int start = 0; start < 2; ++start) restart();
    // Fragments searched for within a log line. The first must stay the insert, because the count
    // below uses expected[0].
    const char* const expected[] = {
        "(INSERT INTO table_versions (name, version) values ('unlocked_achievements', 1))",
        "(CREATE TABLE unlocked_achievements_save AS SELECT * FROM unlocked_achievements)",
        "FROM unlocked_achievements_save)",
    };
    size_t insertFailures = 0;
    for (const std::string& line : log.lines) {
        if (line.find("GWSqlQuery") == std::string::npos) continue;
        const bool known = std::any_of(std::begin(expected), std::end(expected),
                                       [&](const char* sql) { return line.find(sql) != std::string::npos; });
        EXPECT_TRUE(known) << line;
        // Adds one for a line that holds the insert and nothing otherwise. The first start inserts
        // the row, and the two restarts each fail on it, which gives 2.
        insertFailures += line.find(expected[0]) != std::string::npos;
    }
    EXPECT_EQ(insertFailures, 2u);  // the two starts on an existing database
    for (const char* table : {"high_scores", "unlocked_achievements", "achievement_definitions", "leaderboards", "users"})
        EXPECT_GT(GWOfflineService::getTableVersion(table), 0) << table;
}

TEST_F(OfflineStoreTest, WithoutADatabaseVersionsReadZeroAndWritesFail) {
    GWServicesHost::install(nullptr);  // the built-in host: no database
    GWOfflineService::initializeService();
    EXPECT_EQ(GWOfflineService::getTableVersion("table_versions"), 0);
    EXPECT_FALSE(GWOfflineService::setTableVersion("high_scores", 3));
}

TEST_F(OfflineStoreTest, FormatsTheApplicationVersion) {
    // The first part is padded to four digits and the next two to two, but longer numbers are not
    // cut. Missing parts and parts without leading digits give zero, so 3.beta.7 becomes
    // 0003.00.07. A part is read up to its first non-digit, a fourth part is dropped, and a number
    // too large stops at 2147483647.
    const std::pair<const char*, const char*> cases[] = {
        {"2", "0002.00.00"},       {"1.10.3", "0001.10.03"}, {"1.2", "0001.02.00"},
        {"", "0000.00.00"},        {"1.2.3.4", "0001.02.03"}, {"3.beta.7", "0003.00.07"},
        {"12b.4", "0012.04.00"},   {"99999999999999.1", "2147483647.01.00"}, {"12345.6", "12345.06.00"},
    };
    for (const auto& [version, formatted] : cases) {
        EXPECT_EQ(GWOfflineService::formatAppVersion(version), formatted) << version;
    }

    // The same formatting by way of the settings: the source has to be set before Initialize, and
    // the store is started after that.
    GWSettings::setLocalConfigurationSource([] {
        GWLocalConfiguration c;
        c.bundleVersion = "1.10.3";
        return c;
    });
    GWSettings::Initialize();
    GWOfflineService::initializeService();
    EXPECT_EQ(GWOfflineService::getFormattedAppVersion(), "0001.10.03");
}

TEST_F(OfflineStoreTest, ConfigurationIsAppliedOncePerModificationTime) {
    writeFile(configPath(), "<resources><offline><leaderboards></leaderboards></offline></resources>");

    GWOfflineService::initializeService();
    restart();
    // Two starts with an unchanged file give one entry, so the second start did not apply it
    // again.
    EXPECT_EQ(clients_.configParsed, (std::vector<bool>{true}));

    // Only the time changes and the content stays the same, so the time alone makes the next start
    // apply the file. The start after that adds nothing.
    touchConfig(5);
    restart();
    restart();
    EXPECT_EQ(clients_.configParsed, (std::vector<bool>{true, true}));
}

TEST_F(OfflineStoreTest, ConfigurationThatDoesNotParseIsNotReadAgain) {
    writeFile(configPath(), "\x01\x02 this is not <<< XML >>>");
    GWOfflineService::initializeService();
    restart();
    // Counts the entries without looking at their value, so the test does not fix whether the
    // owners get a document for such a file.
    EXPECT_EQ(clients_.configParsed.size(), 1u);
    // The file's date is kept among the table versions even though the parse failed, and so the
    // restart leaves the file alone.
    EXPECT_NE(GWOfflineService::getTableVersion("offline_config_file_date"), 0);
}

TEST_F(OfflineStoreTest, LoginParametersAndPendingDataGoToTheOwners) {
    GWOfflineService::initializeService();
    GWPointer<GWHttpNestedQueryStringWriter> writer(new GWHttpNestedQueryStringWriter());
    GWOfflineService::getBootstrapCallParams(writer.get(), "42");
    auto params = writer->getQueryParametersAsURLRequestParameters();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0]->name(), "achievements_sync_date");
    EXPECT_EQ(params[0]->value(), "ach-42");
    EXPECT_EQ(params[1]->name(), "leaderboards_sync_date");
    EXPECT_EQ(params[1]->value(), "2026-12-01T10:00:00Z");

    // Removes the setup entry left by the start, so only the two sends remain to compare,
    // achievements before high scores.
    clients_.calls.clear();
    GWOfflineService::sharedInstance()->sendPendingData("42");
    EXPECT_EQ(clients_.calls, (std::vector<std::string>{"achievements 42", "high scores 42"}));
}

// The database file itself.
class OfflineDatabaseTest : public test::PlatformTest {
protected:
    fs::path path() const { return dataRoot() / "Documents" / "weave_offline"; }

    // Returns void because the ASSERT macros need it. A failure ends only this helper, and the
    // calling test runs on, marked as failed.
    static void exec(sqlite3* db, const char* sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
    // Gives -1 when the statement cannot be prepared or yields no row, so a missing table differs
    // from an empty one, which gives 0.
    static int count(sqlite3* db, const char* table) {
        sqlite3_stmt* s = nullptr;
        std::string sql = std::string("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return -1;
        int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    }

    // A sound database with many rows, so its pages can be damaged past the header.
    void makeDatabaseWithScores() {
        GWOfflineDatabase db;
        ASSERT_EQ(db.open(), GWOfflineDatabase::OpenResult::Opened);
        exec(db.handle(), "CREATE TABLE high_scores(user_id INTEGER, score INTEGER, display_text TEXT)");
        exec(db.handle(), "CREATE INDEX high_scores_index ON high_scores(user_id, score)");
        // Counts i from 1 to 2000, so the scores run from 7 to 14000. The table and its index then
        // fill enough pages for the damage test.
        exec(db.handle(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
                          "INSERT INTO high_scores SELECT i, i*7, printf('score %d of a long game', i) FROM n");
    }
};

TEST_F(OfflineDatabaseTest, SoundDatabaseKeepsItsData) {
    makeDatabaseWithScores();
    GWOfflineDatabase db;
    EXPECT_EQ(db.open(), GWOfflineDatabase::OpenResult::Opened);
    EXPECT_EQ(count(db.handle(), "high_scores"), 2000);
    EXPECT_TRUE(db.setAsidePath().empty());
}

TEST_F(OfflineDatabaseTest, DamagedFilesAreMovedAsideIntactAndReplaced) {
    struct Damage {
        const char* name;
        void (*apply)(const fs::path&);
    };
    const Damage damages[] = {
        {"not a database", [](const fs::path& p) { writeFile(p, std::string(4096, 'x')); }},
        {"damaged pages", [](const fs::path& p) {
             std::string bytes = readFile(p);
             // Makes sure there are pages for the loop below to damage. A file of 8292 bytes or
             // less would pass through it unchanged.
             ASSERT_GT(bytes.size(), 4u * 4096u);
             // Overwrites 300 bytes at offsets 8292, 12388 and so on, 100 bytes into each
             // 4096-byte block from the third. The file header stays whole, so the damage lies
             // only in later pages.
             for (size_t i = 2 * 4096 + 100; i < bytes.size(); i += 4096) bytes.replace(i, 300, 300, '\xa5');
             writeFile(p, bytes);
         }},
    };
    int n = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // In the second round this opens the replacement left by the first, which holds only table
        // t, so creating high_scores does not clash.
        makeDatabaseWithScores();
        damage.apply(path());
        // Taken after the damage, to prove that the file set aside is the damaged one, byte for
        // byte.
        std::string damagedBytes = readFile(path());

        GWOfflineDatabase db;
        ASSERT_EQ(db.open(), GWOfflineDatabase::OpenResult::RecoveredFromCorruption);
        ++n;
        // Never overwrites an earlier damaged file.
        EXPECT_EQ(db.setAsidePath(), path().string() + ".corrupt-" + std::to_string(n));
        EXPECT_EQ(readFile(db.setAsidePath()), damagedBytes);
        EXPECT_FALSE(db.lastError().empty());
        exec(db.handle(), "CREATE TABLE t(x)");
        EXPECT_EQ(count(db.handle(), "t"), 0);
        db.close();
    }
}

TEST_F(OfflineDatabaseTest, ALockedDatabaseIsLeftAlone) {
    makeDatabaseWithScores();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    // Holds the lock from a second connection until the ROLLBACK below, so the file is sound but
    // cannot be used meanwhile.
    exec(other, "BEGIN EXCLUSIVE");

    GWOfflineDatabase db;
    // A busy file must not count as a damaged one: the opening fails, gives no handle and moves
    // nothing aside.
    EXPECT_EQ(db.open(), GWOfflineDatabase::OpenResult::Failed);
    EXPECT_EQ(db.handle(), nullptr);
    EXPECT_FALSE(fs::exists(path().string() + ".corrupt-1"));

    exec(other, "ROLLBACK");
    sqlite3_close(other);
    // The same object can be opened again after a failed attempt, and the rows are still there.
    EXPECT_EQ(db.open(), GWOfflineDatabase::OpenResult::Opened);
    EXPECT_EQ(count(db.handle(), "high_scores"), 2000);
}

TEST_F(OfflineDatabaseTest, DamagedDatabaseIsReplacedWhenTheStoreStarts) {
    // Shorter than a page: SQLite alone would take it for a new database and write over it.
    fs::create_directories(dataRoot() / "Documents");
    writeFile(dataRoot() / "Documents" / "weave_offline", "garbage that is not SQLite");
    test::OfflineDatabaseServicesHost host;
    GWServicesHost::install(&host);
    GWOfflineService::initializeService();
    EXPECT_EQ(GWOfflineService::getTableVersion("table_versions"), 1);
    EXPECT_FALSE(host.database.setAsidePath().empty());
    // Stops the store before the host is uninstalled, because the host closes the database and is
    // a local of this test.
    GWOfflineService::shutdownService();
    GWServicesHost::install(nullptr);
    EXPECT_EQ(host.database.handle(), nullptr);
}

}  // namespace
}  // namespace gw
