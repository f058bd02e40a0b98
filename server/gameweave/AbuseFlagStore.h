#pragma once
// The abuse reports players file: who reported whom, of what kind ("chat" for a player, "forum" for a
// forum item), and which item when one is named. Thread-safe through the database.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

struct AbuseFlag {
    int64_t id = 0;
    int64_t reporterId = 0;
    int64_t userId = 0;  // the player reported
    std::string abuseType;
    std::optional<std::string> flaggableId;
    std::optional<std::string> flaggableType;
    int64_t createdAt = 0;
};

class AbuseFlagStore {
public:
    // `database` must outlive the store; `now` gives the time in seconds since 1970.
    AbuseFlagStore(ServerDatabase& database, std::function<int64_t()> now);

    // Stores `flag` (its id and time are set here) and answers it as stored.
    AbuseFlag add(AbuseFlag flag);
    // Every report, oldest first.
    std::vector<AbuseFlag> all() const;

private:
    ServerDatabase& mDatabase;
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
