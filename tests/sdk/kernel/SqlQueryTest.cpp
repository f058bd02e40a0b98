// GWSqlQuery on an in-memory database, and the save path.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/foundation/Log.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/kernel/GWTransactionalSaveFile.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Gives each test a private in-memory database with one table, and gathers the log lines in a
// string the test can search. Queries are locals of the test bodies, so they go out of scope
// before TearDown closes the connection they were made on.
class SqlQueryTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        run("CREATE TABLE scores (id INTEGER, name TEXT, score REAL, big INTEGER, data BLOB)");
        // The sink captures this fixture, so it must not outlive it. TearDown clears it first,
        // before the database closes.
        setLogSink([this](std::string_view line) { logged += std::string(line) + "\n"; });
    }
    void TearDown() override {
        setLogSink({});
        sqlite3_close(db);
        PlatformTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is
    // recorded and the test runs on.
    void run(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    sqlite3* db = nullptr;
    std::string logged;
};

TEST_F(SqlQueryTest, NamedParametersOfEachTypeAndColumnsByName) {
    GWSqlQuery insert(db, "INSERT INTO scores VALUES (:id, :name, :score, :big, :data)");
    ASSERT_TRUE(insert.isPrepared());
    const uint8_t bytes[] = {0, 1, 2, 0xFF};
    insert.bind("id", 1);
    insert.bind("name", "ann");
    insert.bind("score", 2.5);
    // Needs more than 32 bits: cut to an int, 1 << 40 would read back as 0.
    insert.bind("big", 1LL << 40);
    insert.bind("data", bytes, 4);
    insert.bind("unused", "nothing");  // not a parameter: no effect
    // False means that no row came back, which is normal for an INSERT. The step result on the
    // next line tells success from failure.
    EXPECT_FALSE(insert.execute());
    EXPECT_EQ(insert.getLastStepResult(), 0);  // completed and rewound

    // The same statement again with other values, nil text and a null blob.
    insert.bind("id", 2);
    insert.bind("name", GWNullableString());
    // Text bound for a REAL column: SQLite's column affinity stores "7" as the number 7.0, which
    // the second row's getDouble reads.
    insert.bind("score", std::string("7"));
    insert.bind("big", -1LL);
    insert.bind("data", nullptr, 0);
    EXPECT_FALSE(insert.execute());

    GWSqlQuery select(db, "SELECT id, name, score, big, data, id AS flag FROM scores ORDER BY id");
    ASSERT_TRUE(select.execute());
    EXPECT_EQ(select.getInt("id"), 1);
    EXPECT_STREQ(select.getText("name"), "ann");
    EXPECT_DOUBLE_EQ(select.getDouble("score"), 2.5);
    EXPECT_EQ(select.getInt64("big"), 1LL << 40);
    EXPECT_TRUE(select.getBool("flag"));
    const void* blob = nullptr;
    unsigned size = 0;
    select.getBlob("data", blob, size);
    // The blob starts with a zero byte, so only the reported size, not a terminator, can give its
    // length.
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(blob, bytes, 4), 0);
    // A name the result lacks gives empty values and leaves the row alone.
    EXPECT_EQ(select.getInt("missing"), 0);
    EXPECT_EQ(select.getText("missing"), nullptr);
    EXPECT_EQ(select.getInt("id"), 1);

    ASSERT_TRUE(select.execute());
    EXPECT_EQ(select.getInt("id"), 2);
    EXPECT_EQ(select.getText("name"), nullptr);
    EXPECT_DOUBLE_EQ(select.getDouble("score"), 7.0);
    EXPECT_EQ(select.getInt64("big"), -1);
    select.getBlob("data", blob, size);
    EXPECT_EQ(size, 0u);
    // Row 2 is the last, but the end is known only once another execute finds no further row.
    EXPECT_FALSE(select.hasReachedEnd());

    // After the last row: false, at the end, and the next execute starts over.
    EXPECT_FALSE(select.execute());
    EXPECT_TRUE(select.hasReachedEnd());
    EXPECT_EQ(select.getInt("id"), 0);  // no current row
    ASSERT_TRUE(select.execute());
    EXPECT_EQ(select.getInt("id"), 1);
    select.resetQuery();
    EXPECT_TRUE(select.hasReachedEnd());
}

TEST_F(SqlQueryTest, SameColumnNameReadsTheFirstAndBindingsSurviveARewind) {
    run("INSERT INTO scores (id, name) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    GWSqlQuery q(db, "SELECT name AS x, id AS x FROM scores WHERE id >= :min ORDER BY id");
    q.bind("min", 2);
    ASSERT_TRUE(q.execute());
    EXPECT_STREQ(q.getText("x"), "b");
    q.resetQuery();  // leaving early; the binding stays
    // Row "b" again shows both effects: without the rewind this would be "c", and with :min back
    // to NULL the comparison would match no row.
    ASSERT_TRUE(q.execute());
    EXPECT_STREQ(q.getText("x"), "b");
    // Text "b" converts to 0; had the second "x" been read, the answer would be the id, 2.
    EXPECT_EQ(q.getInt("x"), 0);  // the first "x" is text
    ASSERT_TRUE(q.execute());
    EXPECT_STREQ(q.getText("x"), "c");
    EXPECT_FALSE(q.execute());
}

TEST_F(SqlQueryTest, BadStatementIsReportedWithoutCrashing) {
    GWSqlQuery bad(db, "SELEKT nothing FROM nowhere");
    EXPECT_FALSE(bad.isPrepared());
    EXPECT_FALSE(bad.getLastError().empty());
    EXPECT_NE(logged.find("GWSqlQuery: prepare failed"), std::string::npos);
    bad.bind("x", "y");
    EXPECT_FALSE(bad.execute());
    EXPECT_EQ(bad.getLastStepResult(), SQLITE_MISUSE);
    EXPECT_TRUE(bad.hasReachedEnd());
    EXPECT_EQ(bad.getText("nothing"), nullptr);

    // A step that fails (a constraint) answers false and keeps the error code.
    run("CREATE TABLE once (k INTEGER PRIMARY KEY)");
    GWSqlQuery insert(db, "INSERT INTO once VALUES (:k)");
    insert.bind("k", 1);
    EXPECT_FALSE(insert.execute());
    EXPECT_EQ(insert.getLastStepResult(), 0);
    // The binding is still 1, so this inserts the same primary key twice.
    EXPECT_FALSE(insert.execute());
    // SQLite keeps the primary code in the low byte of an extended one, so the mask makes the
    // check hold whether or not extended codes are on.
    EXPECT_EQ(insert.getLastStepResult() & 0xFF, SQLITE_CONSTRAINT);

    // Unprepared and reset queries.
    GWSqlQuery empty;
    EXPECT_FALSE(empty.execute());
    empty.reset(db, "SELECT 1 AS one");
    ASSERT_TRUE(empty.execute());
    EXPECT_EQ(empty.getInt("one"), 1);
    // The same object goes from unprepared to prepared, destroyed and reset on a null database;
    // execute answers false whenever it holds no statement.
    empty.destroyQueryNow();
    EXPECT_FALSE(empty.execute());
    empty.reset(nullptr, "SELECT 1");
    EXPECT_FALSE(empty.isPrepared());
}

TEST_F(SqlQueryTest, SavePathIsInDocuments) {
    EXPECT_EQ(GWTransactionalSaveFile::getSavePathForFile("gw.sav"), (dataRoot() / "Documents" / "gw.sav").string());
}

}  // namespace
}  // namespace gw
