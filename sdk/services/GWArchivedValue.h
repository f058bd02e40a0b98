#pragma once
// Reading the archives that the user defaults keep of players, credentials and the game's page. Their
// keys were once written in snake case ("resource_id"); archives written then are still on players'
// devices and read as they were.

#include "platform/foundation/Value.h"

namespace gw {

// The value of `key` in `archive`, or, when the archive has no such key, that of `formerKey`.
inline const Value& GWArchivedValue(const Value& archive, const char* key, const char* formerKey) {
    return archive.contains(key) ? archive[key] : archive[formerKey];
}

}  // namespace gw
