/*
 * Wraps one-off SQL, column migration and single-value reads on the offline database, and checks
 * player ids.
 */
#include "sdk/services/GWOfflineStatements.h"

#include <algorithm>

#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWOfflineService.h"

namespace gw {

void runOfflineStatement(const char* sql) {
    GWSqlQuery query(GWOfflineService::database(), sql);
    query.execute();
}

void addMissingOfflineColumn(const char* table, const char* column, const char* declaration) {
    // hasColumn() is also false for a missing table, so the table is tested first; otherwise ALTER
    // TABLE would fail and log an error.
    if (!GWOfflineService::hasTable(table) || GWOfflineService::hasColumn(table, column)) return;
    // SQLite cannot bind identifiers, so the names are pasted in unescaped and must be fixed
    // strings from the code.
    const std::string sql = std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + declaration;
    runOfflineStatement(sql.c_str());
}

std::string firstRowText(GWSqlQuery& query, const char* column) {
    std::string text;
    if (query.execute()) {
        if (const char* value = query.getText(column)) text = value;
    }
    query.resetQuery();
    return text;
}

bool isSendableUserId(const std::string& userId) {
    if (userId.empty() || userId.size() > 18) return false;
    // At most 18 digits stay below the long long limit, so std::stoll cannot throw; "000" passes
    // here but fails the final test.
    if (!std::all_of(userId.begin(), userId.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return std::stoll(userId) > 0;
}

}  // namespace gw
