#pragma once
// Who is online, as the presence broker sees it: a player is online while at least one connection of
// his to the broker is open (the game keeps one while it runs in front), and offline when his last one
// closes. The broker reports each connection it opens and closes (RabbitMQ's event exchange,
// "connection.created" with the connection's name and user, "connection.closed" with its name);
// the server's own connection and those of users that are no players are ignored. Each change is
// stored as the player's online state and pushed to every player who follows him (his "user" as that
// follower sees it), so that their games can tell that he came online or went away.
//
// Events tell only what changes while they are followed. Whenever a session with the broker begins
// (the server starts, or comes back to a broker that was away), the roster is rebuilt from the
// broker's own list of open connections: players whose games stayed connected while the server was
// away are online again without doing anything, and those who left meanwhile go offline.
//
//   PresenceRoster roster(server.state(), [&](int64_t id, const std::string& xml) { return pipe.pushToPlayer(id, xml); });
//   uint64_t following = roster.beginFollowing();   // the session's events are followed from now on
//   roster.brokerEvent(frame);                      // each event message the pipe end receives
//   roster.rebuild(following, *broker.list());      // the broker's list, once it has caught up
//
// Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "server/gameweave/BrokerConnections.h"
#include "server/gameweave/StompWire.h"

namespace gw::server {

class ServerState;

class PresenceRoster {
public:
    // Puts a resource document into a player's presence queue; false when it could not.
    using Push = std::function<bool(int64_t userId, const std::string& xml)>;

    // `state` must outlive the roster. The stored online states stay as they are until the broker's
    // connections are reported or listed.
    PresenceRoster(ServerState& state, Push push);

    // One event message of the broker (its destination names the event: ".../connection.created").
    void brokerEvent(const StompFrame& event);
    void connectionOpened(const std::string& connection, const std::string& user);
    void connectionClosed(const std::string& connection);

    // A session with the broker follows its events from now on. Answers the number its rebuild names;
    // the connections seen opening and closing from now on are remembered until that rebuild.
    uint64_t beginFollowing();
    // Takes the broker's list of open connections, asked after beginFollowing(`following`) once the
    // list has caught up with that moment, as the whole roster: the connections listed (but those seen
    // closing since) and those seen opening since; any other is gone. Every player who ever logged in
    // from a device, or had a connection, is online exactly while he has one now; each change is
    // stored and pushed. The list of an earlier session changes nothing (false).
    bool rebuild(uint64_t following, const std::vector<BrokerConnection>& open);
    // No rebuild comes for session `following` (its list could not be had): the roster keeps what it
    // knows and the events go on changing it.
    void abandonFollowing(uint64_t following);

    // The open connections of player `userId` that the roster knows.
    int connectionsOf(int64_t userId) const;

private:
    // The player a broker login names; 0 when it names none.
    int64_t playerOf(const std::string& user) const;
    void announce(int64_t userId);

    ServerState& mState;
    Push mPush;
    mutable std::mutex mMutex;
    std::map<std::string, int64_t> mPlayerOfConnection;
    std::map<int64_t, int> mConnections;
    uint64_t mFollowing = 0;          // the session whose rebuild is awaited; 0 when none
    std::set<std::string> mOpenedSince, mClosedSince;  // since beginFollowing, until the rebuild
};

}  // namespace gw::server
