#pragma once
// One prepared SQLite statement of the offline store, with parameters bound by name (":name") and
// columns of the current row read by name.
//
// The usual cycle: prepare once; for each use bind the parameters, call execute() until it answers
// false (reading columns while it answers true), or once for a statement without rows, and call
// resetQuery() when leaving early. A statement that ran to its end rewinds itself, bindings kept.
//
// Failures reach no caller as errors: a statement that fails to prepare never produces a row, a bind
// to a name the statement lacks does nothing, and a failed step answers false. getLastError() and the
// log say what went wrong. Main thread only; the database handle must outlive the query.

#include <sqlite3.h>

#include <string>
#include <vector>

#include "sdk/kernel/GWISerializer.h"
#include "sdk/kernel/GWSdbmHashedString.h"

namespace gw {

class GWSqlQuery {
public:
    // Nothing prepared; reset() prepares later.
    GWSqlQuery() = default;
    // Prepares `sql` on `db` at once (see reset).
    GWSqlQuery(sqlite3* db, const char* sql);
    // Finalizes the statement.
    ~GWSqlQuery();
    GWSqlQuery(const GWSqlQuery&) = delete;
    GWSqlQuery& operator=(const GWSqlQuery&) = delete;

    // Finalizes any statement and prepares `sql` (copied) on `db` (not owned), remembering the result
    // columns' names. A null database or text, or SQL that does not prepare, leaves no statement.
    void reset(sqlite3* db, const char* sql);
    bool isPrepared() const { return mStatement != nullptr; }

    // Binding, to the parameter ":" + name; the value is copied. A name the statement does not use
    // binds nothing.
    void bind(const char* name, const char* text);  // null binds SQL NULL
    void bind(const char* name, const std::string& text);
    void bind(const char* name, const GWNullableString& text);  // nil binds SQL NULL
    // A blob of `size` bytes; null `bytes` binds SQL NULL.
    void bind(const char* name, const void* bytes, unsigned int size);
    void bind(const char* name, int value) { bind(name, static_cast<long long>(value)); }
    void bind(const char* name, long long value);
    void bind(const char* name, double value);
    void bindNull(const char* name);

    // Takes one step; true when a row is ready. At the end (SQLITE_DONE) the statement rewinds at
    // once, so the next execute starts over with the same bindings, and the last result becomes 0.
    bool execute();
    bool step() { return execute(); }
    // True unless the last step produced a row.
    bool hasReachedEnd() const { return mLastStepResult != SQLITE_ROW; }
    // The SQLite code of the last step: 0 after preparing, rewinding or completing, SQLITE_ROW while a
    // row is ready, an error code after a failure.
    int getLastStepResult() const { return mLastStepResult; }
    // Rewinds the statement so it can run again (bindings stay) and sets the last result to 0.
    void resetQuery();

    // Columns of the current row by name; the first column of that name when several share it. A name
    // the result lacks, or no current row, gives the empty value: null text, 0, 0.0, false, no bytes.
    // Text and blob pointers stay valid until the next step, rewind or reset.
    const char* getText(const char* column) const;
    int getInt(const char* column) const;
    long long getInt64(const char* column) const;
    double getDouble(const char* column) const;
    bool getBool(const char* column) const { return getInt(column) != 0; }
    void getBlob(const char* column, const void*& bytes, unsigned int& size) const;

    // Finalizes the statement and forgets the database and the text.
    void destroyQueryNow();

    // SQLite's message for the last failure of prepare, bind or step; empty when none.
    const std::string& getLastError() const { return mLastError; }

private:
    // The index of the named column in the current row, or -1.
    int columnIndex(const char* column) const;
    int parameterIndex(const char* name) const;
    void noteError(const char* what);

    int mLastStepResult = 0;
    sqlite3* mDatabase = nullptr;         // not owned
    sqlite3_stmt* mStatement = nullptr;   // owned
    std::string mSql;
    std::vector<GWSdbmHashedString> mColumnHashes;  // one per result column, in column order
    std::string mLastError;
};

}  // namespace gw
