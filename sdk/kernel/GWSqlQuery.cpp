/*
 * Wraps one prepared SQLite statement: reset compiles it, the bind methods fill its named
 * parameters, execute steps it, and the getters read the current row by column name. Getters work
 * only after execute has returned true, because columnIndex checks that the last step gave a row.
 * Failures of SQLite calls are logged and kept in mLastError. The statement is owned here and
 * finalized on reset or destruction; the database handle is only borrowed and is not closed.
 */
#include "sdk/kernel/GWSqlQuery.h"

#include <cstring>

#include "platform/foundation/Log.h"

namespace gw {

GWSqlQuery::GWSqlQuery(sqlite3* db, const char* sql) { reset(db, sql); }

GWSqlQuery::~GWSqlQuery() { destroyQueryNow(); }

void GWSqlQuery::noteError(const char* what) {
    mLastError = mDatabase ? sqlite3_errmsg(mDatabase) : "no database";
    logf("GWSqlQuery: %s failed: %s (%s)", what, mLastError.c_str(), mSql.c_str());
}

void GWSqlQuery::reset(sqlite3* db, const char* sql) {
    // Must come first: it finalizes the old statement and also clears mDatabase and mSql, which
    // are set again below.
    destroyQueryNow();
    mDatabase = db;
    mSql = sql ? sql : "";
    mLastStepResult = 0;
    mLastError.clear();
    mColumnHashes.clear();
    if (!db || !sql) {
        mLastError = "no database or statement";
        return;
    }
    // With no tail pointer asked for, only the first statement in the text is compiled.
    if (sqlite3_prepare_v2(db, mSql.c_str(), static_cast<int>(mSql.size()), &mStatement, nullptr) != SQLITE_OK) {
        noteError("prepare");
        sqlite3_finalize(mStatement);
        mStatement = nullptr;
        return;
    }
    // Blank or comment-only SQL prepares without error but yields a null statement, which has no
    // columns.
    const int columns = mStatement ? sqlite3_column_count(mStatement) : 0;
    mColumnHashes.reserve(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) mColumnHashes.emplace_back(sqlite3_column_name(mStatement, i));
}

void GWSqlQuery::destroyQueryNow() {
    if (mStatement) sqlite3_finalize(mStatement);
    mStatement = nullptr;
    mDatabase = nullptr;
    mSql.clear();
}

int GWSqlQuery::parameterIndex(const char* name) const {
    if (!mStatement || !name) return 0;
    // Callers leave out the colon: "id" looks up ":id". SQLite numbers parameters from 1, so 0
    // means no such parameter, and the bind methods then do nothing.
    std::string parameter = ":";
    parameter += name;
    return sqlite3_bind_parameter_index(mStatement, parameter.c_str());
}

void GWSqlQuery::bind(const char* name, const char* text) {
    int index = parameterIndex(name);
    if (!index) return;
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller may free it at once; -1 reads up
    // to the terminator.
    int rc = text ? sqlite3_bind_text(mStatement, index, text, -1, SQLITE_TRANSIENT) : sqlite3_bind_null(mStatement, index);
    if (rc != SQLITE_OK) noteError("bind");
}

void GWSqlQuery::bind(const char* name, const std::string& text) {
    int index = parameterIndex(name);
    if (!index) return;
    // The length is passed explicitly, so zero bytes inside the string do not cut it short.
    if (sqlite3_bind_text64(mStatement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        noteError("bind");
}

void GWSqlQuery::bind(const char* name, const GWNullableString& text) {
    if (text) {
        bind(name, *text);
    } else {
        bindNull(name);
    }
}

void GWSqlQuery::bind(const char* name, const void* bytes, unsigned int size) {
    int index = parameterIndex(name);
    if (!index) return;
    static const char kEmpty = 0;  // an empty blob is a blob, not NULL
    int rc = bytes ? sqlite3_bind_blob64(mStatement, index, size ? bytes : &kEmpty, size, SQLITE_TRANSIENT)
                   : sqlite3_bind_null(mStatement, index);
    if (rc != SQLITE_OK) noteError("bind");
}

void GWSqlQuery::bind(const char* name, long long value) {
    if (int index = parameterIndex(name); index && sqlite3_bind_int64(mStatement, index, value) != SQLITE_OK)
        noteError("bind");
}

void GWSqlQuery::bind(const char* name, double value) {
    if (int index = parameterIndex(name); index && sqlite3_bind_double(mStatement, index, value) != SQLITE_OK)
        noteError("bind");
}

void GWSqlQuery::bindNull(const char* name) {
    if (int index = parameterIndex(name); index && sqlite3_bind_null(mStatement, index) != SQLITE_OK)
        noteError("bind");
}

bool GWSqlQuery::execute() {
    if (!mStatement) {
        mLastStepResult = SQLITE_MISUSE;
        return false;
    }
    mLastStepResult = sqlite3_step(mStatement);
    if (mLastStepResult == SQLITE_DONE) {
        // Makes the statement ready to run again with its bindings kept. It also sets
        // mLastStepResult to 0, so the return below is false, as it is after an error.
        resetQuery();
    } else if (mLastStepResult != SQLITE_ROW) {
        noteError("step");
    }
    return mLastStepResult == SQLITE_ROW;
}

void GWSqlQuery::resetQuery() {
    // SQLite refuses new bindings on a statement that is partway through its rows, so call this
    // before rebinding if the rows were not read to the end.
    if (mStatement) sqlite3_reset(mStatement);
    mLastStepResult = 0;
}

int GWSqlQuery::columnIndex(const char* column) const {
    // Columns are only readable while a row is ready.
    if (!mStatement || !column || mLastStepResult != SQLITE_ROW) return -1;
    const GWSdbmHashedString wanted(column);
    // When two columns have the same name, the first one is answered.
    for (size_t i = 0; i < mColumnHashes.size(); ++i) {
        // The hash finds the column fast; the name confirms it, so two names sharing a hash do not mix.
        if (mColumnHashes[i] == wanted) {
            const char* name = sqlite3_column_name(mStatement, static_cast<int>(i));
            if (name && std::strcmp(name, column) == 0) return static_cast<int>(i);
        }
    }
    return -1;
}

const char* GWSqlQuery::getText(const char* column) const {
    int i = columnIndex(column);
    // SQLite owns the text, which lasts only until the next step, reset or finalize, or a
    // conversion of the column. A NULL value gives null, just as an unknown column does.
    return i < 0 ? nullptr : reinterpret_cast<const char*>(sqlite3_column_text(mStatement, i));
}

int GWSqlQuery::getInt(const char* column) const {
    int i = columnIndex(column);
    // SQLite reads NULL as 0, so the result does not tell a NULL from an absent column.
    return i < 0 ? 0 : sqlite3_column_int(mStatement, i);
}

long long GWSqlQuery::getInt64(const char* column) const {
    int i = columnIndex(column);
    return i < 0 ? 0 : sqlite3_column_int64(mStatement, i);
}

double GWSqlQuery::getDouble(const char* column) const {
    int i = columnIndex(column);
    return i < 0 ? 0.0 : sqlite3_column_double(mStatement, i);
}

void GWSqlQuery::getBlob(const char* column, const void*& bytes, unsigned int& size) const {
    bytes = nullptr;
    size = 0;
    int i = columnIndex(column);
    if (i < 0) return;
    // The bytes are fetched before their count, the order SQLite advises, since fetching may
    // convert the value. An empty blob comes back as null with size 0, the same as NULL.
    bytes = sqlite3_column_blob(mStatement, i);
    size = bytes ? static_cast<unsigned int>(sqlite3_column_bytes(mStatement, i)) : 0;
}

}  // namespace gw
