#pragma once
// Chat rooms: room definitions (global, developer or application rooms), their instances with a
// player limit, and which room each player is in (one at a time). Messages are not kept here: a
// message said in a room becomes a "chat_message" activity of every player in it, which their
// pollers fetch. Safe from any thread (the database locks).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

struct ChatRoomDefinition {
    int64_t id = 0;
    std::string name;
    std::string type;  // "global_room", "developer_room" or "application_room"
};

struct ChatRoomInstance {
    int64_t id = 0;
    int64_t definitionId = 0;
    std::string name;
    std::string type;
    int64_t maxUsers = 0;
    int64_t users = 0;  // players in the room now
};

class ChatStore {
public:
    // `database` must outlive the store; `now` gives the time in seconds since 1970.
    ChatStore(ServerDatabase& database, std::function<int64_t()> now);

    int64_t addDefinition(const std::string& name, const std::string& type);
    int64_t addInstance(int64_t definitionId, const std::string& name, int64_t maxUsers);
    std::vector<ChatRoomDefinition> definitions() const;
    std::vector<ChatRoomInstance> instances(int64_t definitionId) const;
    std::optional<ChatRoomInstance> instance(int64_t id) const;

    // Puts `userId` in room `instanceId` (leaving any other); false when the room is full.
    bool join(int64_t userId, int64_t instanceId);
    // The room `userId` is in.
    std::optional<ChatRoomInstance> roomOf(int64_t userId) const;
    std::vector<int64_t> membersOf(int64_t instanceId) const;

private:
    ServerDatabase& mDatabase;
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
