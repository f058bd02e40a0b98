/*
 * Keeps abuse reports in the abuse_flags table. add() stamps a report with the store's clock and
 * takes its id from the insert; all() rebuilds the same structs from the rows. The store holds no
 * reports in memory, so each call to all() reads the table again.
 */
#include "server/gameweave/AbuseFlagStore.h"

namespace gw::server {

namespace {

// Keeps a missing item apart from an empty text by passing null.
ServerDatabase::Value optionalText(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return *text;
}

}  // namespace

AbuseFlagStore::AbuseFlagStore(ServerDatabase& database, std::function<int64_t()> now)
    : mDatabase(database), mNow(std::move(now)) {}

// Any id or time the caller filled in is overwritten.
AbuseFlag AbuseFlagStore::add(AbuseFlag flag) {
    flag.createdAt = mNow();
    flag.id = mDatabase.execute(
        "INSERT INTO abuse_flags (reporter_id, user_id, abuse_type, flaggable_id, flaggable_type, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {flag.reporterId, flag.userId, flag.abuseType, optionalText(flag.flaggableId), optionalText(flag.flaggableType),
         flag.createdAt});
    return flag;
}

std::vector<AbuseFlag> AbuseFlagStore::all() const {
    std::vector<AbuseFlag> flags;
    // The indexes below follow the order of the columns in this SELECT; change both together.
    for (const ServerDatabase::Row& row : mDatabase.query(
             "SELECT id, reporter_id, user_id, abuse_type, flaggable_id, flaggable_type, created_at FROM abuse_flags ORDER BY id")) {
        AbuseFlag flag;
        flag.id = ServerDatabase::integerAt(row, 0);
        flag.reporterId = ServerDatabase::integerAt(row, 1);
        flag.userId = ServerDatabase::integerAt(row, 2);
        flag.abuseType = ServerDatabase::textAt(row, 3);
        // Copied as they are, without textAt(), so a report that named no item comes back without
        // one.
        flag.flaggableId = row.at(4);
        flag.flaggableType = row.at(5);
        flag.createdAt = ServerDatabase::integerAt(row, 6);
        flags.push_back(std::move(flag));
    }
    return flags;
}

}  // namespace gw::server
