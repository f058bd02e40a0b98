#pragma once
// The location each player last shared (one a player; a new one replaces it), with whether the player
// allows others to see it. Thread-safe through the database.

#include <cstdint>
#include <functional>
#include <optional>

#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

struct UserLocation {
    double latitude = 0;
    double longitude = 0;
    bool allowed = false;
    int64_t updatedAt = 0;
};

class UserLocationStore {
public:
    // `database` must outlive the store; `now` gives the time in seconds since 1970.
    UserLocationStore(ServerDatabase& database, std::function<int64_t()> now);

    void set(int64_t userId, double latitude, double longitude, bool allowed);
    std::optional<UserLocation> find(int64_t userId) const;

private:
    ServerDatabase& mDatabase;
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
