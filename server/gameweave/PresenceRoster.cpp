/*
 * Keeps a count of each player's open broker connections and turns the first opening and the last
 * closing into a stored online state that is pushed to the player's followers. Two maps guarded by
 * mMutex carry this, connection name to player and player to count, and they change together.
 * Events arrive through brokerEvent one at a time, while rebuild replaces both maps from a whole
 * list, corrected by what was seen opening and closing since beginFollowing. The online state is
 * stored and announced after the mutex is released.
 */
#include "server/gameweave/PresenceRoster.h"

#include <atomic>
#include <vector>

#include "server/http/FormParameters.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/XmlReplyWriter.h"

namespace gw::server {
namespace {

bool endsWith(const std::string& text, std::string_view tail) {
    // The size test must come first: for a text shorter than the tail the subtraction would wrap
    // around and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

PresenceRoster::PresenceRoster(ServerState& state, Push push) : mState(state), mPush(std::move(push)) {}

void PresenceRoster::brokerEvent(const StompFrame& event) {
    const std::string kind = event.header("destination").value_or("");
    const std::string connection = event.header("name").value_or("");
    if (connection.empty()) return;
    if (endsWith(kind, "connection.created")) connectionOpened(connection, event.header("user").value_or(""));
    else if (endsWith(kind, "connection.closed")) connectionClosed(connection);
}

int64_t PresenceRoster::playerOf(const std::string& user) const {
    auto id = parseInteger(user);
    // Accepted ids are positive, which leaves 0 free to mean "no player".
    return id && *id > 0 && mState.users.find(*id) ? *id : 0;
}

void PresenceRoster::connectionOpened(const std::string& connection, const std::string& user) {
    const int64_t id = playerOf(user);
    if (id == 0) return;
    {
        std::lock_guard lock(mMutex);
        // Noted before the duplicate test below, so that a name the roster already knows still
        // counts as opened since. A name stays in one of the two sets, that of its latest event.
        if (mFollowing != 0) {
            mOpenedSince.insert(connection);
            mClosedSince.erase(connection);
        }
        // An opening reported twice stops here; counting it again would keep the player online
        // after the connection's single closing.
        if (!mPlayerOfConnection.emplace(connection, id).second) return;
        if (++mConnections[id] > 1) return;
    }
    // Outside the lock, because announce queries the database and runs mPush; a push that called
    // back into the roster would deadlock on the non-recursive mutex.
    if (mState.users.setOnline(id, true)) announce(id);
}

void PresenceRoster::connectionClosed(const std::string& connection) {
    int64_t id = 0;
    {
        std::lock_guard lock(mMutex);
        // Recorded even for a name the roster does not know: the broker's list may still hold it,
        // and rebuild must then leave it out.
        if (mFollowing != 0) {
            mClosedSince.insert(connection);
            mOpenedSince.erase(connection);
        }
        auto found = mPlayerOfConnection.find(connection);
        if (found == mPlayerOfConnection.end()) return;
        id = found->second;
        mPlayerOfConnection.erase(found);
        if (--mConnections[id] > 0) return;
        mConnections.erase(id);
    }
    if (mState.users.setOnline(id, false)) announce(id);
}

uint64_t PresenceRoster::beginFollowing() {
    // Numbers start at 1 and are shared by all rosters of the process, so 0 can stand for "none
    // awaited".
    static std::atomic<uint64_t> sessions{0};
    std::lock_guard lock(mMutex);
    mFollowing = ++sessions;
    mOpenedSince.clear();
    mClosedSince.clear();
    return mFollowing;
}

// Suppose the roster holds B and C, C opened since, D closed since, and the list names A and D:
// the new roster is A and C.
bool PresenceRoster::rebuild(uint64_t following, const std::vector<BrokerConnection>& open) {
    // The players the list names, looked up before the roster is taken.
    std::vector<std::pair<std::string, int64_t>> listed;
    for (const BrokerConnection& c : open)
        if (int64_t id = playerOf(c.user)) listed.emplace_back(c.name, id);
    // Players with a device are included so that one stored as online by an earlier run, with no
    // connection in memory, can be set offline.
    std::set<int64_t> concerned;
    for (const auto& row : mState.database.query("SELECT DISTINCT user_id FROM devices"))
        concerned.insert(ServerDatabase::integerAt(row, 0));
    std::map<int64_t, int> counts;
    {
        std::lock_guard lock(mMutex);
        if (following == 0 || following != mFollowing) return false;
        std::map<std::string, int64_t> next;
        for (const auto& [name, id] : mPlayerOfConnection) {
            concerned.insert(id);
            if (mOpenedSince.count(name)) next.emplace(name, id);
        }
        // A connection both listed and opened since is already in the map; emplace leaves it, so
        // it counts once.
        for (const auto& [name, id] : listed)
            if (!mClosedSince.count(name)) next.emplace(name, id);
        for (const auto& [name, id] : next) {
            concerned.insert(id);
            ++counts[id];
        }
        mPlayerOfConnection = std::move(next);
        // Copied, not moved: the loop after the lock still reads counts.
        mConnections = counts;
        mFollowing = 0;
        mOpenedSince.clear();
        mClosedSince.clear();
    }
    for (int64_t id : concerned)
        if (mState.users.setOnline(id, counts.count(id) != 0)) announce(id);
    return true;
}

void PresenceRoster::abandonFollowing(uint64_t following) {
    std::lock_guard lock(mMutex);
    if (following == 0 || following != mFollowing) return;
    mFollowing = 0;
    mOpenedSince.clear();
    mClosedSince.clear();
}

int PresenceRoster::connectionsOf(int64_t userId) const {
    std::lock_guard lock(mMutex);
    auto found = mConnections.find(userId);
    return found == mConnections.end() ? 0 : found->second;
}

void PresenceRoster::announce(int64_t userId) {
    std::vector<int64_t> followers;
    for (const auto& row : mState.database.query("SELECT follower_id FROM follows WHERE followed_id = ?", {userId}))
        followers.push_back(ServerDatabase::integerAt(row, 0));
    for (int64_t follower : followers) {
        // The document is built anew per follower, since the user is written from that follower's
        // point of view.
        XmlReplyWriter xml;
        xml.open("resources");
        writeSocialUser(xml, mState.database, follower, userId);
        mPush(follower, xml.finish());
    }
}

}  // namespace gw::server
