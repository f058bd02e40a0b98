/*
 * Keeps one location row per player, written by set() and read back by find(). Coordinates are
 * stored as decimal text, so the formatting here and the strtod() calls in find() must stay a
 * pair.
 */
#include "server/gameweave/UserLocationStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gw::server {

namespace {

// Exact text of a double: it reads back as the same value.
std::string userLocationStoreExactText(double value) {
    char text[64];
    // Seventeen significant digits tell any two doubles apart: 0.1 is written as
    // 0.10000000000000001. The longest result is about 24 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

UserLocationStore::UserLocationStore(ServerDatabase& database, std::function<int64_t()> now)
    : mDatabase(database), mNow(std::move(now)) {}

void UserLocationStore::set(int64_t userId, double latitude, double longitude, bool allowed) {
    mDatabase.execute(
        "INSERT INTO user_locations (user_id, latitude, longitude, allowed, updated_at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (user_id) DO UPDATE SET latitude = excluded.latitude, longitude = excluded.longitude, "
        "allowed = excluded.allowed, updated_at = excluded.updated_at",
        {userId, userLocationStoreExactText(latitude), userLocationStoreExactText(longitude), int64_t(allowed ? 1 : 0), mNow()});
}

std::optional<UserLocation> UserLocationStore::find(int64_t userId) const {
    auto row = mDatabase.queryRow("SELECT latitude, longitude, allowed, updated_at FROM user_locations WHERE user_id = ?",
                                  {userId});
    // No row means that no location is stored, which differs from a stored location of 0, 0.
    if (!row) return std::nullopt;
    UserLocation location;
    location.latitude = std::strtod(ServerDatabase::textAt(*row, 0).c_str(), nullptr);
    location.longitude = std::strtod(ServerDatabase::textAt(*row, 1).c_str(), nullptr);
    location.allowed = ServerDatabase::integerAt(*row, 2) != 0;
    location.updatedAt = ServerDatabase::integerAt(*row, 3);
    return location;
}

}  // namespace gw::server
