#pragma once
// The frame of the offline store: the table `table_versions` that records the schema version of every
// other table, the formatted application version that gates definitions, the bundle's offline
// configuration "gameweave_offline_config.xml", the login request's sync dates and sending what is
// still pending. The tables themselves belong to the services that own them, reached through
// GWOfflineStoreClients.
//
// One shared instance between initializeService() and shutdownService(). Creating it opens the offline
// database through the host, sets up the tables and applies the configuration file when it changed;
// destroying it finalizes its statements and closes the database. Main thread only: the statements are
// process-wide and unlocked.

#include <sqlite3.h>

#include <string>

#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/GWISerializer.h"
#include "sdk/services/GWOfflineStoreClients.h"

namespace gw {

class GWOffline;
class GWResourceNameMap;
class GWUser;

class GWOfflineService : public GWSharedService<GWOfflineService> {
public:
    static constexpr const char* kConfigFileName = "gameweave_offline_config";
    static constexpr const char* kConfigFileType = "xml";
    static constexpr const char* kConfigFileDateKey = "offline_config_file_date";

    // The table owners, set before initializeService(); not owned, they must outlive the shared
    // instance. Without clients only `table_versions` is set up. The database is the services host's
    // (GWServicesHost): without one every statement fails quietly and versions read 0.
    static void setStoreClients(GWOfflineStoreClients* clients);
    // The table owners set, or null.
    static GWOfflineStoreClients* storeClients();

    // sharedInstance(), initializeService() (creates it once) and shutdownService() (destroys it,
    // closing the database) come from GWSharedService.

    // Forwards to shareKnownResources.
    void populateKnownResources(GWResourceNameMap* map) override;

    // Creates `table_versions`, prepares its statements, records "table_versions" 1, starts
    // "unlocked_achievements" at 1 on a database without that row, then has the owners set up their
    // tables. Safe to run on a database that already has everything.
    static void setupOfflineSupport();
    // The stored version of `name`; 0 when there is none (the table does not exist yet) or the store
    // is not open.
    static int getTableVersion(const std::string& name);
    // Whether the store has a table `name` (a new store has none of the services' tables yet).
    static bool hasTable(const std::string& name);
    // Whether the store's table `table` has a column `column` (false when there is no such table).
    static bool hasColumn(const std::string& table, const std::string& column);
    // Stores `version` for `name`; true when the write completed without an error.
    static bool setTableVersion(const std::string& name, int version);

    // The application version as "%04i.%02i.%02i" from the bundle version kept by GWSettings, made on
    // first use and kept until the shared instance ends.
    static std::string getFormattedAppVersion();
    // The same formatting of any version text: the first three components split at ".", each read as
    // a leading integer (0 when missing or not a number).
    static std::string formatAppVersion(const std::string& bundleVersion);

    // Writes the login request's "achievements_sync_date" and "leaderboards_sync_date" for `userId`.
    // `serializer` must not be null.
    static void getBootstrapCallParams(GWISerializer* serializer, const std::string& userId);

    // Applies the offline block of a login reply for its player `bootstrapUser` (the reply's user; null
    // or an id-less user applies nothing, logged): the local user row, then the achievement
    // definitions, then the leaderboards and aggregations stamped with the current time. `offline` may
    // be null (nothing happens).
    static void syncOfflineData(const GWOffline* offline, const GWUser* bootstrapUser);
    // Adds the elements a login reply or the offline configuration may carry, in this order: the game
    // profile page info, the offline block, achievement, unlocked achievement, high score,
    // leaderboard, leaderboard aggregation and user.
    static void shareKnownResources(GWResourceNameMap* map);

    // Sends the pending achievements, then the pending high scores, of `userId`, silently.
    void sendPendingData(const std::string& userId);

    // The open offline database, or null.
    static sqlite3* database();

    std::string className() const override { return "GWOfflineService"; }

    GWOfflineService();
    ~GWOfflineService() override;

private:
    // Applies the bundle's offline configuration once per modification time of the file.
    void applyConfigurationFile();
};

}  // namespace gw
