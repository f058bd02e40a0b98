#pragma once
// What the server has for a player to pick up: the activity feed that the client polls (resources of
// any kind, numbered in the order they were added, so a client asks for those newer than the last it
// saw) and the server notices waiting to ride along with the player's next XML reply. An entry for
// player 0 is in every player's feed. Thread-safe through the database.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/gameweave/ServerDatabase.h"
#include "server/gameweave/XmlReplyWriter.h"

namespace gw::server {

struct Activity {
    int64_t id = 0;
    int64_t userId = 0;
    std::string element;    // the resource's element name: "chat_message"
    std::string fieldsXml;  // the resource's field elements, without "id" and the element around them
};

class ActivityFeed {
public:
    // `database` must outlive the feed; `now` gives the time in seconds since 1970.
    ActivityFeed(ServerDatabase& database, std::function<int64_t()> now);

    // Adds a resource `element` with the field elements `fieldsXml` (well-formed; escape texts with
    // XmlReplyWriter) for `userId` (0: every player) and answers its id.
    int64_t add(int64_t userId, const std::string& element, const std::string& fieldsXml);
    // The entries of `element` for `userId` (its own and those for every player) with an id above
    // `afterId`, oldest first, at most `limit`.
    std::vector<Activity> since(int64_t userId, const std::string& element, int64_t afterId, int64_t limit) const;
    // Writes `activity` as a resource element: its id, then its fields.
    static void write(XmlReplyWriter& xml, const Activity& activity);

    // Queues `notice` for `userId`'s next XML reply; answers its id.
    int64_t queueNotice(int64_t userId, const ServerNotice& notice);
    // The waiting notices of `userId` as "server_notification" elements, oldest first, and marks them
    // delivered; "" when none wait.
    std::string takeNotices(int64_t userId);

private:
    ServerDatabase& mDatabase;
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
