/*
 * Keeps version numbers by name in one table of the offline database and drives the table owners
 * through sClients. Construction opens the database through the services host, prepares the two
 * version statements, lets the owners set up their tables and then applies the bundled
 * configuration if its modification time differs from the stored one. A login reply passes through
 * syncOfflineData() to the owners, and their sync dates go out again through
 * getBootstrapCallParams(). The statements, the client pointer and the cached version text are
 * process-wide, so setStoreClients() has to run before construction.
 */
#include "sdk/services/GWOfflineService.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/foundation/Log.h"
#include "sdk/core/GWResourceNameMap.h"
#include "platform/foundation/Paths.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWOffline.h"
#include "sdk/services/GWOfflineStatements.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"

namespace gw {

namespace {

GWOfflineStoreClients* sClients = nullptr;    // not owned
std::optional<std::string> sFormattedAppVersion;

// Both statements belong to the connection that was open when setupOfflineSupport() prepared them,
// so a reopened database needs them prepared again.
GWSqlQuery sSchemaVersionQuery;
GWSqlQuery sSetSchemaVersionQuery;

const char* const kCreateTableVersions =
    "CREATE TABLE IF NOT EXISTS table_versions(name TEXT NOT NULL,version INTEGER NOT NULL,UNIQUE(name))";

// A leading decimal integer; 0 when the text does not start with digits. A value beyond an int stops
// at INT_MAX (INT_MIN): reading on would overflow the integer (undefined behaviour) on a bundle
// version with a long run of digits.
int leadingInteger(const std::string& text) {
    long long value = 0;
    size_t i = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative || (!text.empty() && text[0] == '+')) i = 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // A minus sign raises the cap by one, so that negating it gives exactly INT_MIN. For
        // "3000000000" the value is 300000000 before the last digit, becomes 3000000000 and is cut
        // to 2147483647; further digits are cut the same way, and long long has room for each
        // step.
        if (value > INT_MAX) value = INT_MAX + (negative ? 1LL : 0LL);
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

void GWOfflineService::setStoreClients(GWOfflineStoreClients* clients) { sClients = clients; }

GWOfflineStoreClients* GWOfflineService::storeClients() { return sClients; }

void GWOfflineService::populateKnownResources(GWResourceNameMap* map) { shareKnownResources(map); }

sqlite3* GWOfflineService::database() { return GWServicesHost::current().getOfflineDatabaseHandle(); }

// The order matters: the statements are prepared on the open handle, and the configuration step
// needs both them and the owners' tables.
GWOfflineService::GWOfflineService() {
    GWServicesHost::current().setupOfflineDatabase();
    setupOfflineSupport();
    applyConfigurationFile();
}

// The statements go before the database, because SQLite does not fully close a connection that
// still has prepared statements. Dropping the cached text makes the next instance read the
// settings again.
GWOfflineService::~GWOfflineService() {
    sFormattedAppVersion.reset();
    sSchemaVersionQuery.destroyQueryNow();
    sSetSchemaVersionQuery.destroyQueryNow();
    GWServicesHost::current().teardownOfflineDatabase();
}

void GWOfflineService::setupOfflineSupport() {
    sqlite3* db = database();
    // The table has to exist before the two statements below, since SQLite resolves table names
    // while preparing.
    runOfflineStatement(kCreateTableVersions);
    sSchemaVersionQuery.reset(db, "SELECT * FROM table_versions WHERE name = :name");
    // UNIQUE(name) makes REPLACE remove the old row of that name first, so a name never has two
    // versions.
    sSetSchemaVersionQuery.reset(db, "REPLACE INTO table_versions (name, version) values (:name, :version)");
    setTableVersion("table_versions", 1);
    // Fails on the unique name where the row exists (the failure is ignored): an existing achievements
    // table keeps its version.
    runOfflineStatement("INSERT INTO table_versions (name, version) values ('unlocked_achievements', 1)");
    if (sClients != nullptr) sClients->setupOfflineTables();
}

int GWOfflineService::getTableVersion(const std::string& name) {
    if (!sSchemaVersionQuery.isPrepared()) return 0;
    sSchemaVersionQuery.bind("name", name);
    int version = 0;
    if (sSchemaVersionQuery.execute()) version = sSchemaVersionQuery.getInt("version");
    // Rewound once the value is read: SQLite refuses new bindings on a statement that is still in
    // the middle of a run.
    sSchemaVersionQuery.resetQuery();
    return version;
}

bool GWOfflineService::hasTable(const std::string& name) {
    sqlite3* db = database();
    sqlite3_stmt* statement = nullptr;
    if (!db || sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

bool GWOfflineService::hasColumn(const std::string& table, const std::string& column) {
    sqlite3* db = database();
    sqlite3_stmt* statement = nullptr;
    if (!db || sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, column.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

bool GWOfflineService::setTableVersion(const std::string& name, int version) {
    if (!sSetSchemaVersionQuery.isPrepared()) return false;
    sSetSchemaVersionQuery.bind("name", name);
    // Passed as text; the INTEGER affinity of the column turns it back into a number when it is
    // stored.
    sSetSchemaVersionQuery.bind("version", std::to_string(version));
    sSetSchemaVersionQuery.execute();
    bool completed = sSetSchemaVersionQuery.getLastStepResult() == 0;
    sSetSchemaVersionQuery.resetQuery();
    return completed;
}

// "1.2.10b3.7" gives 1, 2 and 10, so "0001.02.10"; the fourth component is never read. After a
// trailing dot, as in "2.", start equals the size, which substr() still accepts, and the empty
// component reads 0. The zero padding lets a plain text comparison follow version order as long as
// the first number fits four digits and the others two.
std::string GWOfflineService::formatAppVersion(const std::string& bundleVersion) {
    int parts[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3 && start <= bundleVersion.size(); ++i) {
        size_t dot = bundleVersion.find('.', start);
        std::string component = bundleVersion.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        parts[i] = leadingInteger(component);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%04i.%02i.%02i", parts[0], parts[1], parts[2]);
    return text;
}

std::string GWOfflineService::getFormattedAppVersion() {
    if (!sFormattedAppVersion) {
        GWSettings* settings = GWSettings::Instance();
        std::string bundleVersion;
        if (settings != nullptr && settings->getClientBundleVersion()) bundleVersion = *settings->getClientBundleVersion();
        std::string formatted = formatAppVersion(bundleVersion);
        if (sharedInstance() == nullptr) return formatted;  // kept only while the service lives
        sFormattedAppVersion = formatted;
    }
    return *sFormattedAppVersion;
}

void GWOfflineService::getBootstrapCallParams(GWISerializer* serializer, const std::string& userId) {
    GWNullableString achievements = sClients != nullptr ? sClients->achievementsSyncDate(userId) : std::nullopt;
    GWNullableString leaderboards = sClients != nullptr ? sClients->leaderboardsSyncDate(userId) : std::nullopt;
    serializer->io("achievements_sync_date", achievements);
    serializer->io("leaderboards_sync_date", leaderboards);
}

void GWOfflineService::syncOfflineData(const GWOffline* offline, const GWUser* bootstrapUser) {
    if (offline == nullptr) return;
    // Checked before the clients, so an offline block without its player is logged even when no
    // clients are set.
    if (bootstrapUser == nullptr || !bootstrapUser->resourceId() || bootstrapUser->resourceId()->empty()) {
        logf("GWOfflineService: an offline block without its player is not applied");
        return;
    }
    if (sClients == nullptr) return;
    const std::string userId = *bootstrapUser->resourceId();
    sClients->createLocalUser(userId, bootstrapUser->name(), bootstrapUser->profilePictureUrl());
    sClients->synchAchievementsList(offline->achievements(), userId);
    // The final true stamps the sync date, which leaderboardsSyncDate() can then supply to a later
    // login request.
    sClients->synchLeaderboardsList(offline->leaderboards(), offline->leaderboardAggregations(), userId, true);
}

void GWOfflineService::shareKnownResources(GWResourceNameMap* map) {
    if (map == nullptr) return;
    map->addResource(GWGameProfilePageInfo::kResourceName, "GWGameProfilePageInfo");
    map->addResource(GWOffline::kResourceName, "GWOffline");
    map->addResource("achievement", "GWAchievement");
    map->addResource("unlocked_achievement", "GWUnlockedAchievement");
    map->addResource("high_score", "GWHighScore");
    map->addResource("leaderboard", "GWLeaderboard_Sync");
    map->addResource("leaderboard_aggregation", "GWLeaderboardAggregation");
    map->addResource(GWUser::kResourceName, "GWUser");
}

void GWOfflineService::sendPendingData(const std::string& userId) {
    if (sClients == nullptr) return;
    sClients->sendPendingAchievements(userId);
    sClients->sendPendingHighScores(userId);
}

void GWOfflineService::applyConfigurationFile() {
    std::string path = Paths::bundleResourcePath(kConfigFileName, kConfigFileType);
    if (path.empty()) return;

    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    int modifiedSeconds = static_cast<int>(info.st_mtime);  // whole seconds since 1970, as stored
    // The test is for equality, not for a newer date, so a bundle with an older file is applied
    // too. A database without this row reads 0, which differs from a real modification time, so
    // the first start applies the file.
    if (getTableVersion(kConfigFileDateKey) == modifiedSeconds) return;

    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithData(bytes);
    if (sClients != nullptr && document) sClients->applyOfflineConfiguration(document.get());
    // Stored even for a file that does not parse, so the same file is not read at every start.
    setTableVersion(kConfigFileDateKey, modifiedSeconds);
}

}  // namespace gw
