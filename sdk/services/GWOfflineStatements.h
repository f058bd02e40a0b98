#pragma once
// Small helpers the services share for their offline tables. Main thread only, like the tables.

#include <string>

namespace gw {

class GWSqlQuery;

// Runs `sql` once on the offline database; a failure is logged by the query and otherwise harmless.
// The schema steps run only statements that should succeed, so that such a line is a real failure.
void runOfflineStatement(const char* sql);

// Adds `column` (declared by `declaration`, its type and default) to the existing table `table` when
// the table lacks it: how an older layout is brought up to the current one.
void addMissingOfflineColumn(const char* table, const char* column, const char* declaration);

// Steps `query` once and answers the text of `column` in its first row ("" when there is no row or the
// value is NULL); the query is rewound afterwards.
std::string firstRowText(GWSqlQuery& query, const char* column);

// Whether `userId` is a player id whose rows may be sent: a decimal number above 0.
bool isSendableUserId(const std::string& userId);

}  // namespace gw
