#include "sdk/core/facade/GameweaveServices.h"

#include "sdk/core/facade/GWBootstrapService.h"
#include "sdk/core/facade/Gameweave.h"
#include "sdk/core/facade/GWServiceRegistry.h"
#include "sdk/services/GWOfflineService.h"

namespace gw {

namespace {

// The offline store opens and closes the database through the facade.
class FacadeOfflineDatabase : public GWOfflineDatabaseHost {
public:
    void setupOfflineDatabase() override { Gameweave::setupOfflineDatabase(); }
    sqlite3* getOfflineDatabaseHandle() override { return Gameweave::getOfflineDatabaseHandle(); }
    void teardownOfflineDatabase() override { Gameweave::teardownOfflineDatabase(); }
};

}  // namespace

void bindGameweaveServices() {
    static FacadeOfflineDatabase database;
    GWOfflineService::setDatabaseHost(&database);
    GWServiceRegistry::bind("GWOfflineService", &GWOfflineService::initializeService, &GWOfflineService::shutdownService);
    GWServiceRegistry::bind("GWBootstrapService", &GWBootstrapService::initializeService,
                            &GWBootstrapService::shutdownService);
}

void registerPolledResources(GWPoller* poller) {
    // The high-score and chat-message services register their classes here once they exist.
    (void)poller;
}

}  // namespace gw
