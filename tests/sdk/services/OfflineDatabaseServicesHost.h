#pragma once
// A services host whose offline database is a file of the test's data root, opened and closed by
// the offline store as the facade's is. Tests derive from it to answer more.

#include "sdk/services/GWOfflineDatabase.h"
#include "sdk/services/GWServicesHost.h"

namespace gw::test {

struct OfflineDatabaseServicesHost : GWServicesHost {
    void setupOfflineDatabase() override { database.open(); }
    sqlite3* getOfflineDatabaseHandle() override { return database.handle(); }
    void teardownOfflineDatabase() override { database.close(); }

    GWOfflineDatabase database;
};

}  // namespace gw::test
