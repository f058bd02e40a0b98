#pragma once
// One connection to an SQLite database that a loopback server keeps its state in: opened (and
// created) from a file, or private to the process with ":memory:". The file, and the journal SQLite
// keeps beside it, are readable by the server's user alone (0600; see PrivateFile.h). It knows no server's tables: each
// server lays out its own, either with steps of its own or through upgradeSchema(), which keeps the
// schema's version in the database's user_version.
//
// Every call locks the one connection, so any thread of the server may use the database; a
// transaction() holds the lock for the whole of its function. Values travel as text or integers;
// rows come back as text (NULL as nothing). A statement is compiled once and kept for its next use
// (the latest few hundred texts).

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace gw::server {

// A failure of the database (it cannot be opened, a statement does not prepare or run).
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A statement that breaks a rule of the tables (a key taken, a check failed): a request that asks for
// what cannot be, or two that raced; never a fault of the server.
struct ConstraintError : DatabaseError {
    using DatabaseError::DatabaseError;
};


class SqliteDatabase {
public:
    using Value = std::variant<std::nullptr_t, int64_t, std::string>;
    using Row = std::vector<std::optional<std::string>>;

    // Opens `path` (":memory:" for a database private to this object), its tables as they are: a new
    // file is made 0600, an existing one readable by others loses their permissions (and its journal's).
    // Throws DatabaseError when the file cannot be opened or made private (a file that is no database fails at the
    // first statement that reads it).
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs `sql` with `args` bound to its "?" parameters in order and answers every row. Throws
    // DatabaseError when the statement fails.
    std::vector<Row> query(const std::string& sql, const std::vector<Value>& args = {});
    // The first row of query(), or nothing.
    std::optional<Row> queryRow(const std::string& sql, const std::vector<Value>& args = {});
    // Runs a statement without rows; answers the rowid of the last insert.
    int64_t execute(const std::string& sql, const std::vector<Value>& args = {});
    // Runs `work` inside one transaction under the lock: committed when it returns, rolled back when
    // it throws (the exception goes on to the caller).
    void transaction(const std::function<void()>& work);

    // The schema's version (user_version; 0 in a new database).
    int schemaVersion();
    // Brings the schema to version steps.size(): step i, a script of statements, goes from version i
    // to i + 1, each in a transaction of its own with the version it reaches. Throws DatabaseError
    // when a step fails (the versions before it stay) or the database is of a version newer than
    // the steps know, or is not a database.
    void upgradeSchema(std::span<const char* const> steps);

    // The length in bytes of the text or blob in `column` of row `rowid` of `table`, and `size` bytes of
    // it from `offset` on, read without the whole value in memory; nothing when the row is gone, holds
    // no text or blob there, or is shorter.
    std::optional<uint64_t> valueLength(const std::string& table, const std::string& column, int64_t rowid);
    std::optional<std::string> readValue(const std::string& table, const std::string& column, int64_t rowid, uint64_t offset, size_t size);

    // Column `index` of `row` as a whole number; 0 when it is NULL, missing or not a number.
    static int64_t integerAt(const Row& row, size_t index);
    // Column `index` of `row` as text; "" when it is NULL or missing.
    static std::string textAt(const Row& row, size_t index);

private:
    static constexpr size_t kMaxPreparedStatements = 256;

    // The compiled statement of `sql`, from the cache or compiled now (throws DatabaseError).
    sqlite3_stmt* prepared(const std::string& sql);
    void finalizeStatements();

    std::recursive_mutex mMutex;  // guards mDb; held across a transaction
    sqlite3* mDb = nullptr;       // owned
    int mTransactionDepth = 0;    // nested transaction() calls join the outer one
    std::unordered_map<std::string, sqlite3_stmt*> mStatements;  // owned; each reset after its use
};

}  // namespace gw::server
