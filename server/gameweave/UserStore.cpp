/*
 * Keeps players, their devices, usage statistics and social profiles in the database and writes a
 * player as XML. A player's data is spread over tables: update() writes the users row, setOnline()
 * and recordPlaying() write the social_profiles row, and find() joins them into one UserRecord.
 * These two make the profile row when it is missing, so readers must cope without it. Their checks
 * run in the same transaction as the write that depends on them.
 */
#include "server/gameweave/UserStore.h"

#include "server/gameweave/XmlReplyWriter.h"

namespace gw::server {
namespace {

using DB = ServerDatabase;

// These are column names of user_stats as well as map keys. stats() pairs them with its SELECT by
// position, so the two lists must keep the same order.
const char* const kUserStoreStatNames[] = {"total_dashboard_duration", "total_dashboard_launches", "total_game_session_duration",
                                  "total_game_sessions", "total_online_game_sessions"};

// The indices follow the column order of the SELECT in find(); a column added in the middle there
// shifts the ones after it.
UserRecord userFromRow(const DB::Row& row) {
    UserRecord user;
    user.id = DB::integerAt(row, 0);
    user.name = DB::textAt(row, 1);
    user.profilePictureUrl = DB::textAt(row, 2);
    user.gamerScore = DB::integerAt(row, 3);
    user.hasSetName = DB::integerAt(row, 4) != 0;
    user.chatEnabled = DB::integerAt(row, 5) != 0;
    user.shareLocation = DB::integerAt(row, 6) != 0;
    user.online = DB::integerAt(row, 7) != 0;
    user.lastPlayedGameId = DB::integerAt(row, 8);
    user.lastPlayedGameName = DB::textAt(row, 9);
    return user;
}

}  // namespace

UserStore::UserStore(ServerDatabase& database, std::function<int64_t()> now) : mDatabase(database), mNow(std::move(now)) {}

UserRecord UserStore::create(const std::string& name) {
    int64_t id = 0;
    // The default name needs the id, which is known only after the insert, so an empty name takes
    // a second statement: id 7 becomes Player 7. The transaction keeps the unnamed row from being
    // left behind if that statement fails.
    mDatabase.transaction([&] {
        id = mDatabase.execute("INSERT INTO users (name, has_set_name, created_at) VALUES (?, ?, ?)",
                               {name, int64_t(!name.empty()), mNow()});
        if (name.empty()) mDatabase.execute("UPDATE users SET name = ? WHERE id = ?", {"Player " + std::to_string(id), id});
    });
    return *find(id);
}

std::optional<UserRecord> UserStore::find(int64_t id) const {
    // The left joins keep a player who has no profile row or no last game; COALESCE then gives 0
    // or an empty name for the missing parts. Inner joins would make such a player look unknown.
    auto row = mDatabase.queryRow(
        "SELECT u.id, u.name, u.profile_picture_url, u.gamer_score, u.has_set_name, u.chat_enabled, u.share_location, "
        "COALESCE(p.online, 0), COALESCE(a.id, 0), COALESCE(a.name, '') FROM users u "
        "LEFT JOIN social_profiles p ON p.user_id = u.id LEFT JOIN applications a ON a.id = p.last_played_application_id "
        "WHERE u.id = ?",
        {id});
    if (!row) return std::nullopt;
    return userFromRow(*row);
}

bool UserStore::update(const UserRecord& user) {
    bool found = false;
    mDatabase.transaction([&] {
        // The UPDATE would pass silently over an unknown id, so existence is checked first.
        if (!find(user.id)) return;
        mDatabase.execute(
            "UPDATE users SET name = ?, profile_picture_url = ?, gamer_score = ?, has_set_name = ?, chat_enabled = ?, "
            "share_location = ? WHERE id = ?",
            {user.name, user.profilePictureUrl, user.gamerScore, int64_t(user.hasSetName), int64_t(user.chatEnabled),
             int64_t(user.shareLocation), user.id});
        found = true;
    });
    return found;
}

std::vector<int64_t> UserStore::usersOfDevice(const std::string& udid) const {
    std::vector<int64_t> ids;
    // Bootstrap times are whole seconds, so two can tie; the higher rowid then comes first.
    // lastUserOfDevice() must keep the same order, so that its answer is the first entry here.
    for (const auto& row : mDatabase.query(
             "SELECT user_id FROM devices WHERE udid = ? ORDER BY last_bootstrap_at DESC, rowid DESC", {udid}))
        ids.push_back(DB::integerAt(row, 0));
    return ids;
}

std::optional<int64_t> UserStore::findByName(const std::string& name) const {
    // When several names match, the lowest id wins. SQLite's NOCASE folds only the ASCII letters,
    // so accented letters must match exactly.
    auto row = mDatabase.queryRow("SELECT id FROM users WHERE name = ? COLLATE NOCASE ORDER BY id LIMIT 1", {name});
    if (!row) return std::nullopt;
    return DB::integerAt(*row, 0);
}

std::optional<int64_t> UserStore::lastUserOfDevice(const std::string& udid) const {
    auto row = mDatabase.queryRow(
        "SELECT user_id FROM devices WHERE udid = ? ORDER BY last_bootstrap_at DESC, rowid DESC LIMIT 1", {udid});
    if (!row) return std::nullopt;
    return DB::integerAt(*row, 0);
}

bool UserStore::deviceKnowsUser(const std::string& udid, int64_t userId) const {
    return mDatabase.queryRow("SELECT 1 FROM devices WHERE udid = ? AND user_id = ?", {udid, userId}).has_value();
}

void UserStore::recordBootstrap(const DeviceReport& device, int64_t userId) {
    // An absent value becomes NULL, which the coalesce() calls below rely on.
    auto optional = [](const std::optional<std::string>& text) -> DB::Value {
        return text ? DB::Value(*text) : DB::Value(nullptr);
    };
    // There is one row for each pair of device and player. A repeated bootstrap replaces the
    // versions and the time, but keeps the stored push token and environment when the new report
    // has none: after a report with token T, one without a token still leaves T.
    mDatabase.execute(
        "INSERT INTO devices (udid, user_id, hardware_version, os_version, device_token, apns_environment, last_bootstrap_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (udid, user_id) DO UPDATE SET hardware_version = excluded.hardware_version, "
        "os_version = excluded.os_version, device_token = coalesce(excluded.device_token, device_token), "
        "apns_environment = coalesce(excluded.apns_environment, apns_environment), last_bootstrap_at = excluded.last_bootstrap_at",
        {device.udid, userId, device.hardwareVersion, device.osVersion, optional(device.deviceToken),
         optional(device.apnsEnvironment), mNow()});
}

std::optional<DeviceReport> UserStore::device(const std::string& udid, int64_t userId) const {
    auto row = mDatabase.queryRow(
        "SELECT hardware_version, os_version, device_token, apns_environment FROM devices WHERE udid = ? AND user_id = ?",
        {udid, userId});
    if (!row) return std::nullopt;
    DeviceReport report;
    report.udid = udid;
    report.hardwareVersion = DB::textAt(*row, 0);
    report.osVersion = DB::textAt(*row, 1);
    report.deviceToken = (*row)[2];
    report.apnsEnvironment = (*row)[3];
    return report;
}

void UserStore::recordStats(int64_t userId, const std::map<std::string, int64_t>& stats) {
    mDatabase.transaction([&] {
        // The updates below would change nothing without a row, so one is made first; an existing
        // row is left as it is.
        mDatabase.execute("INSERT OR IGNORE INTO user_stats (user_id) VALUES (?)", {userId});
        for (const char* name : kUserStoreStatNames) {
            auto it = stats.find(name);
            // A statistic missing from the report keeps its stored value.
            if (it == stats.end()) continue;
            // The column name comes from the fixed list above, never from the request.
            mDatabase.execute(std::string("UPDATE user_stats SET ") + name + " = ? WHERE user_id = ?", {it->second, userId});
        }
    });
}

std::map<std::string, int64_t> UserStore::stats(int64_t userId) const {
    std::map<std::string, int64_t> out;
    auto row = mDatabase.queryRow(
        "SELECT total_dashboard_duration, total_dashboard_launches, total_game_session_duration, total_game_sessions, "
        "total_online_game_sessions FROM user_stats WHERE user_id = ?",
        {userId});
    if (!row) return out;
    for (size_t i = 0; i < std::size(kUserStoreStatNames); ++i) out[kUserStoreStatNames[i]] = DB::integerAt(*row, i);
    return out;
}

bool UserStore::setOnline(int64_t userId, bool online) {
    bool changed = false;
    mDatabase.transaction([&] {
        // An unknown player gets no profile row, and the answer stays false.
        if (!mDatabase.queryRow("SELECT 1 FROM users WHERE id = ?", {userId})) return;
        mDatabase.execute("INSERT OR IGNORE INTO social_profiles (user_id) VALUES (?)", {userId});
        // Looks for a row that already has the wanted state; finding none means a change. An
        // offline player set online twice gives true, then false.
        changed = !mDatabase.queryRow("SELECT 1 FROM social_profiles WHERE user_id = ? AND online = ?", {userId, int64_t(online)});
        if (changed) mDatabase.execute("UPDATE social_profiles SET online = ? WHERE user_id = ?", {int64_t(online), userId});
    });
    return changed;
}

void UserStore::recordPlaying(int64_t userId, int64_t applicationId) {
    mDatabase.transaction([&] {
        if (!mDatabase.queryRow("SELECT 1 FROM users WHERE id = ?", {userId})) return;
        // The row must exist for the update to take hold; the online flag of an existing one is
        // left alone.
        mDatabase.execute("INSERT OR IGNORE INTO social_profiles (user_id) VALUES (?)", {userId});
        mDatabase.execute("UPDATE social_profiles SET last_played_application_id = ? WHERE user_id = ?", {applicationId, userId});
    });
}

void UserStore::writeUser(XmlReplyWriter& xml, const UserRecord& user, const std::optional<Relation>& relation) {
    // A last game id of 0 is written as an empty element instead of the number.
    xml.open("user")
        .field("id", user.id)
        .field("name", user.name)
        .field("profile_picture_url", user.profilePictureUrl)
        .field("last_played_game_id", user.lastPlayedGameId ? std::to_string(user.lastPlayedGameId) : std::string())
        .field("last_played_game_name", user.lastPlayedGameName)
        .field("gamer_score", user.gamerScore);
    if (relation) xml.field("following_local_user", relation->followingViewer).field("followed_by_local_user", relation->followedByViewer);
    xml.field("online", user.online).close();
}

}  // namespace gw::server
