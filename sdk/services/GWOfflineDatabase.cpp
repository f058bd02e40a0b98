/*
 * Opens the offline SQLite file and replaces it when it is damaged. open() runs openAndCheck,
 * which sorts the file into sound, unusable or damaged; only damage leads to setAside, which
 * renames the file, and to a second openAndCheck that creates a new one. An unusable file is left
 * where it is, since the cause may lie outside it. mDatabase is set only after a passed check.
 */
#include "sdk/services/GWOfflineDatabase.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/foundation/Log.h"
#include "sdk/kernel/GWTransactionalSaveFile.h"

namespace gw {

namespace {

constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

bool isDamage(int code) {
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff gives 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

std::string GWOfflineDatabase::defaultPath() { return GWTransactionalSaveFile::getSavePathForFile(kFileName); }

// The flag is read from mPath because `path` has been moved from, so mPath must be declared before
// it. An empty path means the default one, worked out anew on each open.
GWOfflineDatabase::GWOfflineDatabase(std::string path) : mPath(std::move(path)), mUseDefaultPath(mPath.empty()) {}

GWOfflineDatabase::~GWOfflineDatabase() { close(); }

void GWOfflineDatabase::close() {
    // The v2 call accepts a connection with unfinalized statements and releases it once the last
    // of them is finalized.
    if (mDatabase != nullptr) sqlite3_close_v2(mDatabase);
    mDatabase = nullptr;
}

GWOfflineDatabase::OpenResult GWOfflineDatabase::open() {
    close();
    mSetAsidePath.clear();
    mLastError.clear();
    if (mUseDefaultPath) mPath = defaultPath();

    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(mPath).parent_path();
    // The error is not looked at here; a missing directory shows up as a failed open below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    switch (openAndCheck()) {
        case Check::Sound:
            return OpenResult::Opened;
        case Check::Unusable:
            logf("Gameweave: the offline database %s cannot be opened: %s", mPath.c_str(), mLastError.c_str());
            return OpenResult::Failed;
        case Check::Damaged:
            break;
    }

    // Kept apart because setAside and the second check overwrite mLastError. After a recovery it
    // is put back, so the caller can read why the old file was given up.
    std::string damage = mLastError;
    if (!setAside()) {
        logf("Gameweave: the offline database %s is damaged (%s) and could not be moved aside: %s", mPath.c_str(),
             damage.c_str(), mLastError.c_str());
        return OpenResult::Failed;
    }
    logf("Gameweave: the offline database %s was damaged (%s); it was moved to %s and a new one created",
         mPath.c_str(), damage.c_str(), mSetAsidePath.c_str());
    if (openAndCheck() != Check::Sound) {
        logf("Gameweave: a new offline database %s cannot be created: %s", mPath.c_str(), mLastError.c_str());
        return OpenResult::Failed;
    }
    mLastError = damage;
    return OpenResult::RecoveredFromCorruption;
}

GWOfflineDatabase::Check GWOfflineDatabase::openAndCheck() {
    // SQLite treats a file shorter than one page as a new, empty database and writes over it; a file
    // that holds anything but does not start as a database is damaged, whatever its length.
    std::ifstream existing(mPath, std::ios::binary);
    if (existing) {
        char header[sizeof kSqliteHeader] = {};
        existing.read(header, sizeof header);
        std::streamsize got = existing.gcount();
        // An empty file gives 0 bytes and goes on to SQLite as a new database; one of 7 bytes is
        // too short for the 16-byte header and counts as damaged.
        if (got > 0 && (got < static_cast<std::streamsize>(sizeof header) ||
                        std::memcmp(header, kSqliteHeader, sizeof header) != 0)) {
            mLastError = "file is not a database";
            return Check::Damaged;
        }
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(mPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed. It is null when SQLite could not allocate one, and closing null does nothing.
        mLastError = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return isDamage(rc) ? Check::Damaged : Check::Unusable;
    }

    // quick_check reads every page's structure; the header and schema are read on preparing it.
    Check check = Check::Sound;
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            // A sound file yields the single row "ok"; otherwise the first row describes a problem
            // and is enough to decide. The text belongs to the statement, so it is copied before
            // finalizing.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (text == nullptr || std::string(text) != "ok") {
                check = Check::Damaged;
                mLastError = text != nullptr ? text : "integrity check failed";
            }
        } else if (rc != SQLITE_DONE) {
            check = isDamage(rc) ? Check::Damaged : Check::Unusable;
            mLastError = sqlite3_errmsg(db);
        }
    } else {
        check = isDamage(rc) ? Check::Damaged : Check::Unusable;
        mLastError = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);

    if (check != Check::Sound) {
        sqlite3_close_v2(db);
        return check;
    }
    mDatabase = db;
    return Check::Sound;
}

bool GWOfflineDatabase::setAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target;
    // Takes the first free number, so earlier damaged files are kept: with .corrupt-1 and
    // .corrupt-2 present, the target is .corrupt-3. The search gives up after 1000 names or when
    // the file system reports an error.
    for (int n = 1;; ++n) {
        target = mPath + ".corrupt-" + std::to_string(n);
        if (!fs::exists(target, ec) && !ec) break;
        if (ec || n >= 1000) {
            mLastError = "no free name beside it";
            return false;
        }
    }
    fs::rename(mPath, target, ec);
    if (ec) {
        mLastError = ec.message();
        return false;
    }
    // A journal belongs to the file it was written for; left behind it would be applied to the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        // The suffix goes after the new name because SQLite finds these files by the database's
        // full name. A failed move here does not fail the whole step.
        if (fs::exists(mPath + suffix, ec)) fs::rename(mPath + suffix, target + suffix, ec);
    }
    mSetAsidePath = target;
    return true;
}

}  // namespace gw
