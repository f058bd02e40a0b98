#pragma once
// Who is online, as the presence broker sees it: a player is online while at least one connection of
// his to the broker is open (the game keeps one while it runs in front), and offline when his last one
// closes. The broker reports each connection it opens and closes (RabbitMQ's event exchange,
// "connection.created" with the connection's name and user, "connection.closed" with its name);
// the server's own connection and those of users that are no players are ignored. Each change is
// stored as the player's online state and pushed to every player who follows him (his "user" as that
// follower sees it), so that their games can tell that he came online or went away.
//
//   PresenceRoster roster(server.state(), [&](int64_t id, const std::string& xml) { return pipe.pushToPlayer(id, xml); });
//   roster.brokerEvent(frame);   // each event message the pipe end receives
//
// Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "server/gameweave/StompWire.h"

namespace gw::server {

class ServerState;

class PresenceRoster {
public:
    // Puts a resource document into a player's presence queue; false when it could not.
    using Push = std::function<bool(int64_t userId, const std::string& xml)>;

    // `state` must outlive the roster. Players who logged in from a device are marked offline: no
    // connection of theirs is known yet (the world's seeded players keep what they were given).
    PresenceRoster(ServerState& state, Push push);

    // One event message of the broker (its destination names the event: ".../connection.created").
    void brokerEvent(const StompFrame& event);
    void connectionOpened(const std::string& connection, const std::string& user);
    void connectionClosed(const std::string& connection);

    // The open connections of player `userId` that the roster knows.
    int connectionsOf(int64_t userId) const;

private:
    void announce(int64_t userId);

    ServerState& mState;
    Push mPush;
    mutable std::mutex mMutex;
    std::map<std::string, int64_t> mPlayerOfConnection;
    std::map<int64_t, int> mConnections;
};

}  // namespace gw::server
