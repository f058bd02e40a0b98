/*
 * Runs SQL for several threads over one SQLite connection behind a recursive lock. Plain
 * statements come down to query(), which takes a compiled statement from the cache, binds it,
 * reads its rows and resets it; queryRow(), execute() and schemaVersion() build on it. The lock is
 * recursive because these calls nest and because the function given to transaction() calls back
 * into the object. upgradeSchema() runs each step through transaction(), while valueLength() and
 * readValue() go past SQL and open a stored value directly.
 */
#include "server/store/SqliteDatabase.h"

#include "server/base/DecimalNumber.h"
#include "server/store/PrivateFile.h"

namespace gw::server {
namespace {

void bindAll(sqlite3_stmt* statement, const std::vector<SqliteDatabase::Value>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        // SQLite numbers parameters from 1, so args[0] goes to index 1.
        int index = static_cast<int>(i + 1);
        if (auto* number = std::get_if<int64_t>(&args[i])) {
            sqlite3_bind_int64(statement, index, *number);
        } else if (auto* text = std::get_if<std::string>(&args[i])) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on how
            // long `args` lives.
            sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement, index);
        }
    }
}

// Readies a kept statement for its next use on every way out of a call, a throw while its rows are
// read included: a statement left in the middle of its rows would keep its read open on the connection.
struct SqliteStatementReset {
    sqlite3_stmt* statement;
    ~SqliteStatementReset() {
        sqlite3_reset(statement);
        // A reset leaves the bound values in place; without this a later call with fewer arguments
        // would run with the old ones.
        sqlite3_clear_bindings(statement);
    }
};

// The files SQLite keeps beside a database while it writes (the rollback journal, or the write-ahead
// log and its index): it gives them the database file's permissions when it makes them.
constexpr const char* kSqliteSideFiles[] = {"-journal", "-wal", "-shm"};

// Makes the file at `path` and those SQLite keeps beside it private to the server's user before SQLite
// opens it (SQLite itself would make it readable by everyone, 0644). Throws DatabaseError.
void makeDatabasePrivate(const std::string& path) {
    if (path.empty() || path == ":memory:") return;  // nothing on disk, or a temporary file SQLite makes 0600
    auto failure = makePrivateFile(path);
    // Side files left by an earlier run may already be there with wider permissions. Once one file
    // fails the rest are skipped, so the first reason is the one reported.
    for (const char* side : kSqliteSideFiles)
        if (!failure) failure = keepPrivateIfPresent(path + side);
    if (failure) throw DatabaseError(*failure);
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    makeDatabasePrivate(path);
    // NOMUTEX turns off SQLite's own lock on the connection; mMutex does that work.
    if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still gives a handle, which holds the message, so the text is
        // copied before the handle is closed.
        std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        sqlite3_close(mDb);
        mDb = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + message);
    }
    // A statement waits up to 5 seconds for another connection's lock before it fails as busy.
    sqlite3_busy_timeout(mDb, 5000);
    try {
        // Foreign key checks are set per connection, and the setting has no effect inside a
        // transaction, so it is made here, before any can begin.
        execute("PRAGMA foreign_keys = ON");
    } catch (...) {
        sqlite3_close(mDb);
        mDb = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase() {
    // sqlite3_close() refuses a connection that still has statements, so the cache is emptied
    // first.
    finalizeStatements();
    sqlite3_close(mDb);
}

std::optional<uint64_t> SqliteDatabase::valueLength(const std::string& table, const std::string& column, int64_t rowid) {
    std::lock_guard lock(mMutex);
    sqlite3_blob* blob = nullptr;
    // Opening fails for a missing row and for a NULL or numeric value alike, so both answer
    // nothing.
    if (sqlite3_blob_open(mDb, "main", table.c_str(), column.c_str(), rowid, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return std::nullopt;
    }
    const int length = sqlite3_blob_bytes(blob);
    sqlite3_blob_close(blob);
    return static_cast<uint64_t>(length);
}

// A piece is whole or absent: of a 10-byte value, offset 8 with size 2 gives the last two bytes,
// and size 3 gives nothing. Each call opens the value anew, so a caller reading several pieces
// needs a transaction() around them if the value may change in between.
std::optional<std::string> SqliteDatabase::readValue(const std::string& table, const std::string& column, int64_t rowid, uint64_t offset,
                                                     size_t size) {
    std::lock_guard lock(mMutex);
    sqlite3_blob* blob = nullptr;
    std::optional<std::string> piece;
    if (sqlite3_blob_open(mDb, "main", table.c_str(), column.c_str(), rowid, 0, &blob) == SQLITE_OK &&
        offset + size <= static_cast<uint64_t>(sqlite3_blob_bytes(blob))) {
        piece.emplace(size, '\0');
        if (sqlite3_blob_read(blob, piece->data(), static_cast<int>(size), static_cast<int>(offset)) != SQLITE_OK) piece.reset();
    }
    sqlite3_blob_close(blob);
    return piece;
}

sqlite3_stmt* SqliteDatabase::prepared(const std::string& sql) {
    if (auto found = mStatements.find(sql); found != mStatements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(mDb, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw DatabaseError(std::string("cannot prepare: ") + sqlite3_errmsg(mDb) + " in " + sql);
    }
    // The statements of a server are few and fixed; one that builds its text from values would
    // otherwise grow the cache without end.
    if (mStatements.size() >= kMaxPreparedStatements) finalizeStatements();
    // Added after the clearing above, so the new statement survives it. No other statement is in
    // use at that point, because query() finishes with its own before it lets go of the lock.
    mStatements.emplace(sql, statement);
    return statement;
}

void SqliteDatabase::finalizeStatements() {
    for (auto& [sql, statement] : mStatements) sqlite3_finalize(statement);
    mStatements.clear();
}

std::vector<SqliteDatabase::Row> SqliteDatabase::query(const std::string& sql, const std::vector<Value>& args) {
    std::lock_guard lock(mMutex);
    sqlite3_stmt* statement = prepared(sql);
    // Stands before the binding so that a throw from any line below still resets the statement.
    const SqliteStatementReset reset{statement};
    bindAll(statement, args);
    std::vector<Row> rows;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            // The type is asked before the text, since sqlite3_column_text() may convert the value
            // and leave its type undefined.
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                // The length is asked after the conversion to text, which can change it; using it
                // also keeps zero bytes inside a value.
                row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    // The message now: the reset that readies the statement for its next use keeps the code only.
    const std::string message = result == SQLITE_DONE ? std::string() : sqlite3_errmsg(mDb);
    // The low byte is the primary code: an extended one such as 2067 (a unique key taken) gives
    // 19, SQLITE_CONSTRAINT.
    if ((result & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError("statement refused: " + message + " in " + sql);
    if (result != SQLITE_DONE) throw DatabaseError("statement failed: " + message + " in " + sql);
    return rows;
}

std::optional<SqliteDatabase::Row> SqliteDatabase::queryRow(const std::string& sql, const std::vector<Value>& args) {
    auto rows = query(sql, args);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

int64_t SqliteDatabase::execute(const std::string& sql, const std::vector<Value>& args) {
    // Held over both calls, so no other thread's insert comes between the statement and its rowid.
    // A statement that inserts nothing leaves the rowid of an earlier insert.
    std::lock_guard lock(mMutex);
    query(sql, args);
    return sqlite3_last_insert_rowid(mDb);
}

void SqliteDatabase::transaction(const std::function<void()>& work) {
    std::lock_guard lock(mMutex);
    // A nested call neither commits nor rolls back. Its exception undoes the work only if it also
    // leaves the outermost call; if the outer function catches it, what was written so far is
    // committed with the rest.
    if (mTransactionDepth > 0) {
        ++mTransactionDepth;
        try {
            work();
        } catch (...) {
            --mTransactionDepth;
            throw;
        }
        --mTransactionDepth;
        return;
    }
    // IMMEDIATE takes the write lock at the start, so work that reads first and writes later does
    // not fail halfway on another writer. If this throws, the depth is still 0.
    execute("BEGIN IMMEDIATE");
    ++mTransactionDepth;
    try {
        work();
    } catch (...) {
        mTransactionDepth = 0;
        // Run through sqlite3_exec(), which does not throw, so the exception of `work` is the one
        // that goes on.
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    mTransactionDepth = 0;
    if (sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Copied before the ROLLBACK, which would replace the message. A commit refused as busy
        // leaves the transaction open, hence the rollback.
        std::string message = sqlite3_errmsg(mDb);
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DatabaseError("cannot commit: " + message);
    }
}

int SqliteDatabase::schemaVersion() {
    auto row = queryRow("PRAGMA user_version");
    return row ? static_cast<int>(integerAt(*row, 0)) : 0;
}

int64_t SqliteDatabase::integerAt(const Row& row, size_t index) {
    if (index >= row.size() || !row[index]) return 0;
    return parseInteger(*row[index]).value_or(0);
}

std::string SqliteDatabase::textAt(const Row& row, size_t index) {
    return index < row.size() && row[index] ? *row[index] : std::string();
}

void SqliteDatabase::upgradeSchema(std::span<const char* const> steps) {
    const int latest = static_cast<int>(steps.size());
    int version = schemaVersion();
    if (version > latest)
        throw DatabaseError("database schema version " + std::to_string(version) + " is newer than this server's " +
                            std::to_string(latest));
    // With 4 steps and a database at version 2, steps[2] brings it to 3 and steps[3] to 4; at
    // version 4 nothing runs.
    for (; version < latest; ++version) {
        transaction([&] {
            char* error = nullptr;
            // A step may hold several statements, and prepared() would compile just the first, so
            // the script goes to sqlite3_exec(). It must not begin or end a transaction itself,
            // being inside one.
            if (sqlite3_exec(mDb, steps[static_cast<size_t>(version)], nullptr, nullptr, &error) != SQLITE_OK) {
                std::string message = error ? error : "unknown error";
                sqlite3_free(error);
                throw DatabaseError("schema migration to version " + std::to_string(version + 1) + " failed: " + message);
            }
            execute("PRAGMA user_version = " + std::to_string(version + 1));
        });
    }
}

}  // namespace gw::server
