#pragma once
// What the offline store needs of the SDK facade: the offline database "weave_offline", opened when
// the store starts and closed when it ends. The `Gameweave` class implements this; until it does, and
// in tests, GWOfflineDatabase is a complete implementation to use or to delegate to.

#include <sqlite3.h>

namespace gw {

class GWOfflineDatabaseHost {
public:
    virtual ~GWOfflineDatabaseHost() = default;
    // Opens the database; afterwards getOfflineDatabaseHandle() answers it, or null when it failed.
    virtual void setupOfflineDatabase() = 0;
    // The open connection (owned by the host), or null.
    virtual sqlite3* getOfflineDatabaseHandle() = 0;
    // Closes the database; the handle is null afterwards.
    virtual void teardownOfflineDatabase() = 0;
};

}  // namespace gw
