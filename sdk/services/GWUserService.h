#pragma once
// The server service for looking players up: one player by id, players by name, the local player's
// e-mail credential and the player's reported position. It also keeps the offline `users` table, so
// a player's name and picture can be shown while the device is offline: the offline store creates it
// at start and writes the logged-in player into it after each login.
//
// One shared instance between initializeService() and shutdownService(). Main thread only: the two
// prepared statements are process-wide and not re-entrant (each use binds, steps and resets).

#include <string>

#include "sdk/core/requests/GWService.h"

namespace gw {

class GWUser;

class GWUserService : public GWSharedService<GWUserService> {
public:
    static constexpr int kTableVersion = 1;

    GWUserService() = default;
    // Finalizes the table's statements.
    ~GWUserService() override;

    // "user" → GWUser, "http_basic_credential" → GWHttpBasicCredential.
    void populateKnownResources(GWResourceNameMap* map) override;

    // Answers `onSuccess` with a one-object series holding the player `userId`: at once with the
    // local player when the id is empty or the local player's; from the `users` table while offline
    // (`onFailure` with nothing when the table lacks the player); else through GET "users/<id>/".
    // Answers the request's handle, or null when nothing was sent.
    static Ref<GWRequestHandle> getUser(const std::string& userId, const GWDelegate& onSuccess,
                                        const GWDelegate& onFailure);
    // GET "http_basic_credentials/<id or @me>.xml". An empty id means the local player.
    static Ref<GWRequestHandle> getEmailForUser(const std::string& userId, const GWDelegate& onSuccess,
                                                const GWDelegate& onFailure);
    // POST "users/<id or @me>/set_location.xml" with "lat", "lng" and, only when `allowed`, "allowed"=1.
    static Ref<GWRequestHandle> setUserLocation(const std::string& userId, double latitude, double longitude,
                                                bool allowed, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // GET "users/for_device.xml" with "udid", unsigned by a player (it works before anyone logs in):
    // the accounts used on this device, as a series of users.
    static Ref<GWRequestHandle> findUsersForLocalDeviceOnSuccess(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // GET "users.xml" with "name" and "page".
    static Ref<GWRequestHandle> findUsersByName(const std::string& name, int pageIndex, const GWDelegate& onSuccess,
                                                const GWDelegate& onFailure);

    // The offline table -----------------------------------------------------------------------------------
    // Creates `users` and its index (dropping it first when `recreate`), records version 1 and prepares
    // the statements. Without an open offline database the statements stay unprepared: reads find
    // nobody and writes answer false.
    static void setupOfflineSupport(bool recreate);
    // The stored player `userId`, or null.
    static Ref<GWUser> getLocalUser(const std::string& userId);
    // The stored player as a one-object series to `onSuccess`, or `onFailure` with nothing; sends
    // nothing.
    static void getLocalUser(const std::string& userId, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Writes (replaces) the row of `userId`; true when the statement completed.
    static bool createLocalUser(const std::string& userId, const std::string& userName,
                                const std::string& profilePictureUrl);

    std::string className() const override { return "GWUserService"; }
};

}  // namespace gw
