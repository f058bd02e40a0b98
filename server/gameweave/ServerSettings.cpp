/*
 * Looks a name up in the settings table first and in a built-in map second; the typed readers go
 * through get(), which queries on each call, so a changed row shows at the next read.
 */
#include "server/gameweave/ServerSettings.h"

#include <map>

#include "server/http/FormParameters.h"

namespace gw::server {

std::string ServerSettings::defaultValue(const std::string& name) {
    static const std::map<std::string, std::string> kDefaults = {
        {kMinimumVersion, "0"},
        {kPollingFrequencyDefault, "30"},
        {kPollingFrequencyInChat, "3"},
        {kClientApplicationId, "1"},
        {kClientApplicationName, "Brainloaf"},
        {kInitializePresence, "false"},
        {kPipeHttpOverPresence, "false"},
        {kPresenceQueuePrefix, "/queue/user."},
        {kAccessTokenLifetime, "0"},
        {kAutoAuthorizeRequestTokens, "true"},
    };
    auto it = kDefaults.find(name);
    return it == kDefaults.end() ? std::string() : it->second;
}

std::string ServerSettings::get(const std::string& name) const {
    auto row = mDatabase.queryRow("SELECT value FROM settings WHERE name = ?", {name});
    // The row's presence decides, not its content: an empty stored value still hides the default.
    return row ? ServerDatabase::textAt(*row, 0) : defaultValue(name);
}

// Text that is no number gives 0, not the default: "abc" stored for kPollingFrequencyDefault reads
// as 0, not 30.
int64_t ServerSettings::integer(const std::string& name) const { return parseInteger(get(name)).value_or(0); }

bool ServerSettings::boolean(const std::string& name) const {
    // A one-entry form lets settings share the boolean parsing of request parameters.
    FormParameters one;
    one.add(name, get(name));
    return one.boolean(name);
}

void ServerSettings::set(const std::string& name, const std::string& value) {
    // The conflict clause relies on name being the table's primary key.
    mDatabase.execute("INSERT INTO settings (name, value) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
                      {name, value});
}

}  // namespace gw::server
