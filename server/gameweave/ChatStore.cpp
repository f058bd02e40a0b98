/*
 * Keeps rooms and memberships in database tables and derives each room's occupancy when asked, by
 * counting its member rows, so no counter can drift. A player has a single membership row, so a
 * move rewrites that row and the old room's count falls by itself. join() calls instance() and
 * roomOf() inside its own transaction, which makes the limit check and the write one step.
 */
#include "server/gameweave/ChatStore.h"

namespace gw::server {
namespace {

// Stops before the WHERE, which each caller appends. instanceFrom() reads these columns by
// position, so the two must change together.
constexpr const char* kInstanceQuery =
    "SELECT i.id, i.definition_id, i.name, d.room_type, i.max_users, "
    "(SELECT COUNT(*) FROM chat_members m WHERE m.instance_id = i.id) "
    "FROM chat_room_instances i JOIN chat_room_definitions d ON d.id = i.definition_id ";

ChatRoomInstance instanceFrom(const ServerDatabase::Row& row) {
    return {ServerDatabase::integerAt(row, 0), ServerDatabase::integerAt(row, 1), ServerDatabase::textAt(row, 2),
            ServerDatabase::textAt(row, 3),    ServerDatabase::integerAt(row, 4), ServerDatabase::integerAt(row, 5)};
}

}  // namespace

ChatStore::ChatStore(ServerDatabase& database, std::function<int64_t()> now) : mDatabase(database), mNow(std::move(now)) {}

int64_t ChatStore::addDefinition(const std::string& name, const std::string& type) {
    return mDatabase.execute("INSERT INTO chat_room_definitions (room_name, room_type) VALUES (?, ?)", {name, type});
}

int64_t ChatStore::addInstance(int64_t definitionId, const std::string& name, int64_t maxUsers) {
    return mDatabase.execute("INSERT INTO chat_room_instances (definition_id, name, max_users) VALUES (?, ?, ?)",
                             {definitionId, name, maxUsers});
}

std::vector<ChatRoomDefinition> ChatStore::definitions() const {
    std::vector<ChatRoomDefinition> found;
    for (const auto& row : mDatabase.query("SELECT id, room_name, room_type FROM chat_room_definitions ORDER BY id"))
        found.push_back({ServerDatabase::integerAt(row, 0), ServerDatabase::textAt(row, 1), ServerDatabase::textAt(row, 2)});
    return found;
}

std::vector<ChatRoomInstance> ChatStore::instances(int64_t definitionId) const {
    std::vector<ChatRoomInstance> found;
    for (const auto& row : mDatabase.query(std::string(kInstanceQuery) + "WHERE i.definition_id = ? ORDER BY i.id", {definitionId}))
        found.push_back(instanceFrom(row));
    return found;
}

std::optional<ChatRoomInstance> ChatStore::instance(int64_t id) const {
    auto row = mDatabase.queryRow(std::string(kInstanceQuery) + "WHERE i.id = ?", {id});
    if (!row) return std::nullopt;
    return instanceFrom(*row);
}

bool ChatStore::join(int64_t userId, int64_t instanceId) {
    bool joined = false;
    mDatabase.transaction([&] {
        // An unknown room gives false, just as a full one does.
        std::optional<ChatRoomInstance> room = instance(instanceId);
        if (!room) return;
        std::optional<ChatRoomInstance> current = roomOf(userId);
        // A member may join again even when the room is full: with maxUsers 2 and users 2, a
        // repeat join succeeds and a newcomer is refused. A limit of 0 or less means no limit.
        bool alreadyIn = current && current->id == instanceId;
        if (!alreadyIn && room->maxUsers > 0 && room->users >= room->maxUsers) return;
        // Joining the same room again also renews joined_at, which moves the player towards the
        // end of membersOf().
        mDatabase.execute("INSERT INTO chat_members (user_id, instance_id, joined_at) VALUES (?, ?, ?) "
                          "ON CONFLICT (user_id) DO UPDATE SET instance_id = excluded.instance_id, joined_at = excluded.joined_at",
                          {userId, instanceId, mNow()});
        joined = true;
    });
    return joined;
}

std::optional<ChatRoomInstance> ChatStore::roomOf(int64_t userId) const {
    auto row = mDatabase.queryRow("SELECT instance_id FROM chat_members WHERE user_id = ?", {userId});
    if (!row) return std::nullopt;
    // A membership whose instance no longer exists reads as being in no room.
    return instance(ServerDatabase::integerAt(*row, 0));
}

std::vector<int64_t> ChatStore::membersOf(int64_t instanceId) const {
    std::vector<int64_t> found;
    // Times are whole seconds, so the order among players who joined in the same second is not
    // fixed.
    for (const auto& row : mDatabase.query("SELECT user_id FROM chat_members WHERE instance_id = ? ORDER BY joined_at", {instanceId}))
        found.push_back(ServerDatabase::integerAt(row, 0));
    return found;
}

}  // namespace gw::server
