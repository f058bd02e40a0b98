#pragma once
// Opens the offline database file, and never builds on a damaged one.
//
// The file is checked on opening. A file that SQLite reports as not a database or as corrupt is
// closed, moved aside next to itself as "<name>.corrupt-<n>" (with its journal files; n is the first
// number not yet used, so nothing earlier is overwritten) and a fresh database is created in its place.
// The damaged file is kept for recovery and the event is logged and reported; nothing is deleted.
// Any other failure (no permission, the file locked by another process) leaves the file as it is and
// opens nothing. A services host opens its offline database with it (GWServicesHost).

#include <sqlite3.h>

#include <string>

namespace gw {

class GWOfflineDatabase {
public:
    static constexpr const char* kFileName = "weave_offline";

    enum class OpenResult {
        Opened,                   // an existing or new database, sound
        RecoveredFromCorruption,  // a damaged file was moved aside and a fresh database created
        Failed,                   // nothing opened; the file, if any, untouched
    };

    // Where the offline database lives: "weave_offline" in the Documents folder.
    static std::string defaultPath();

    // A database at `path` (empty: defaultPath() at each open), not yet open.
    explicit GWOfflineDatabase(std::string path = {});
    ~GWOfflineDatabase();
    GWOfflineDatabase(const GWOfflineDatabase&) = delete;
    GWOfflineDatabase& operator=(const GWOfflineDatabase&) = delete;

    // Opens (creating folders and the file as needed) and checks the database; see above. An open
    // database is closed first.
    OpenResult open();
    void close();

    sqlite3* handle() const { return mDatabase; }
    const std::string& path() const { return mPath; }
    // After RecoveredFromCorruption: where the damaged file now is. Empty otherwise.
    const std::string& setAsidePath() const { return mSetAsidePath; }
    // After Failed or RecoveredFromCorruption: what went wrong, for the log and the caller.
    const std::string& lastError() const { return mLastError; }

private:
    enum class Check { Sound, Damaged, Unusable };
    Check openAndCheck();
    bool setAside();

    std::string mPath;             // resolved on each open when mUseDefaultPath
    bool mUseDefaultPath = false;  // the data root may change between construction and opening
    sqlite3* mDatabase = nullptr;  // owned; null when closed
    std::string mSetAsidePath;
    std::string mLastError;
};

}  // namespace gw
