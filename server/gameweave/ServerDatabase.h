#pragma once
// The Gameweave server's state in one SQLite database (the shared connection, SqliteDatabase): opened
// (and created) from a file, or private to the process with ":memory:". The schema lives in code with
// a version number kept in the database's user_version; opening a database of an older version brings
// it up to date, a newer one is refused.

#include <string>

#include "server/store/SqliteDatabase.h"

namespace gw::server {

class ServerDatabase : public SqliteDatabase {
public:
    static constexpr int kSchemaVersion = 17;

    // Opens `path` (":memory:" for a database private to this object) and brings its schema to
    // kSchemaVersion. Throws DatabaseError when the file cannot be opened, is not a database, or was
    // written by a newer schema.
    explicit ServerDatabase(const std::string& path);
};

}  // namespace gw::server
