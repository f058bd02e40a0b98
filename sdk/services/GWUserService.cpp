/*
 * Builds the requests that look players up or report a position, and reads and writes the offline
 * `users` table. A look-up by id tries three sources in turn: the logged-in player, the table
 * while offline, then the server. The first two answer through the caller's delegates with a
 * one-object series, so nothing is sent for them. The table side shares two prepared statements,
 * which setupOfflineSupport has to prepare before a row can be read or written.
 */
#include "sdk/services/GWUserService.h"

#include "platform/foundation/Device.h"

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWOfflineStatements.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUser.h"

namespace gw {

namespace {

constexpr const char* kDropTable = "DROP TABLE IF EXISTS users";
constexpr const char* kUserServiceCreateTable =
    "CREATE TABLE IF NOT EXISTS users(id INTEGER NOT NULL,name TEXT DEFAULT NULL,profile_picture_url TEXT DEFAULT NULL)";
// REPLACE INTO removes an old row only where a unique key or index would be violated. The table
// declares no key on `id`, so without this index writing player 7 twice would leave two rows for
// 7.
constexpr const char* kUserServiceCreateIndex = "CREATE UNIQUE INDEX IF NOT EXISTS users_index ON users (id)";
constexpr const char* kCreateUser =
    "REPLACE INTO users (id, name, profile_picture_url) VALUES (:id, :name, :profile_picture_url)";
constexpr const char* kGetUser = "SELECT * FROM users WHERE id = :id";

// Shared by the static table methods below, so a call has to leave its statement reset for the
// next one.
GWSqlQuery sCreateUserQuery;
GWSqlQuery sGetUserQuery;

// The id in a path: the player's own, or "@me" for the local player.
std::string pathId(const std::string& userId) { return userId.empty() ? "@me" : userId; }

}  // namespace

// The statements are file-level objects and would outlive the service. SQLite does not fully close
// a connection while statements prepared on it remain, so they are released here and not at
// process exit.
GWUserService::~GWUserService() {
    sCreateUserQuery.destroyQueryNow();
    sGetUserQuery.destroyQueryNow();
}

void GWUserService::populateKnownResources(GWResourceNameMap* map) {
    map->addResource(GWUser::kResourceName, "GWUser");
    // The e-mail credential's class is made by name; a reply holds none until it is registered.
    map->addResource("http_basic_credential", "GWHttpBasicCredential");
}

Ref<GWRequestHandle> GWUserService::getUser(const std::string& userId, const GWDelegate& onSuccess,
                                            const GWDelegate& onFailure) {
    Ref<GWUser> local = GWServicesHost::current().localUser();
    // If the local player is "42", both "" and "42" are answered here and "7" goes on. With nobody
    // logged in only the empty id gets in, and the answer is then the placeholder user.
    if (userId.empty() || (local && userId == local->userId())) {
        // The delegate is invoked before this method returns, so the caller must be ready for the
        // answer before it has the null handle.
        onSuccess.invoke(GWPaginatedSeries::paginatedSeriesWithObject(local ? local : GWUser::invalidUser()));
        return {};
    }
    if (!GWServicesHost::current().isOnline()) {
        getLocalUser(userId, onSuccess, onFailure);
        return {};
    }
    GWUserService* service = sharedInstance();
    if (!service) return {};
    return service->getAction("users/" + userId + "/", {}, onSuccess, onFailure, 0, nullptr);
}

Ref<GWRequestHandle> GWUserService::getEmailForUser(const std::string& userId, const GWDelegate& onSuccess,
                                                    const GWDelegate& onFailure) {
    GWUserService* service = sharedInstance();
    if (!service) return {};
    // Id "42" gives "http_basic_credentials/42.xml"; an empty id gives
    // "http_basic_credentials/@me.xml".
    return service->getAction("http_basic_credentials/" + pathId(userId) + ".xml", {}, onSuccess, onFailure, 0,
                              nullptr);
}

Ref<GWRequestHandle> GWUserService::setUserLocation(const std::string& userId, double latitude, double longitude,
                                                    bool allowed, const GWDelegate& onSuccess,
                                                    const GWDelegate& onFailure) {
    GWUserService* service = sharedInstance();
    if (!service) return {};
    Parameters params = GWService::newParameters();
    params->io("lat", latitude);
    params->io("lng", longitude);
    // A refusal is expressed by leaving the field out; no "0" is sent.
    if (allowed) {
        std::string one = "1";
        params->io("allowed", one);
    }
    return service->postAction("users/" + pathId(userId) + "/set_location.xml", params, onSuccess, onFailure, 0,
                               nullptr);
}

Ref<GWRequestHandle> GWUserService::findUsersForLocalDeviceOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWUserService* service = sharedInstance();
    if (!service) return {};
    Parameters params = GWService::newParameters();
    params->addAsciiParameter("udid", Device::deviceId());
    // Calls _performAction directly to pass the final false, which the getAction calls in this
    // class do not spell out; it is what lets the request go out before a login.
    return service->_performAction("users/for_device.xml", params, "GET", onSuccess, onFailure, 0, nullptr, false);
}

Ref<GWRequestHandle> GWUserService::findUsersByName(const std::string& name, int pageIndex,
                                                    const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    GWUserService* service = sharedInstance();
    if (!service) return {};
    Parameters params = GWService::newParameters();
    // `name` is const, so io gets a modifiable copy.
    std::string text = name;
    params->io("name", text);
    params->io("page", pageIndex);
    return service->getAction("users.xml", params, onSuccess, onFailure, 0, nullptr);
}

void GWUserService::setupOfflineSupport(bool recreate) {
    // Dropping the table drops its index too, so both are built afresh. Without `recreate`, the IF
    // NOT EXISTS clauses leave the stored rows alone.
    if (recreate) runOfflineStatement(kDropTable);
    runOfflineStatement(kUserServiceCreateTable);
    runOfflineStatement(kUserServiceCreateIndex);
    GWOfflineService::setTableVersion("users", kTableVersion);
    // Preparing comes last because SQLite resolves table and column names when it prepares a
    // statement: `users` must exist by then.
    sCreateUserQuery.reset(GWOfflineService::database(), kCreateUser);
    sGetUserQuery.reset(GWOfflineService::database(), kGetUser);
}

Ref<GWUser> GWUserService::getLocalUser(const std::string& userId) {
    Ref<GWUser> user;
    sGetUserQuery.bind("id", userId);
    // The row has to be read before resetQuery, since the reset ends access to its columns. With
    // no row `user` stays null.
    if (sGetUserQuery.execute()) user = GWUser::initWithLocalSQL(sGetUserQuery);
    sGetUserQuery.resetQuery();
    return user;
}

void GWUserService::getLocalUser(const std::string& userId, const GWDelegate& onSuccess, const GWDelegate& onFailure) {
    Ref<GWUser> user = getLocalUser(userId);
    if (user) {
        onSuccess.invoke(GWPaginatedSeries::paginatedSeriesWithObject(user));
    } else {
        onFailure.invoke();
    }
}

bool GWUserService::createLocalUser(const std::string& userId, const std::string& userName,
                                    const std::string& profilePictureUrl) {
    if (!sCreateUserQuery.isPrepared()) return false;
    sCreateUserQuery.bind("id", userId);
    sCreateUserQuery.bind("name", userName);
    sCreateUserQuery.bind("profile_picture_url", profilePictureUrl);
    sCreateUserQuery.execute();
    // Read before the reset, so that the value belongs to this write.
    int result = sCreateUserQuery.getLastStepResult();
    sCreateUserQuery.resetQuery();
    return result == 0;
}

}  // namespace gw
