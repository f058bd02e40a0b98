#include "server/gameweave/PresenceRoster.h"

#include <vector>

#include "server/gameweave/FormParameters.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/XmlReplyWriter.h"

namespace gw::server {
namespace {

bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

PresenceRoster::PresenceRoster(ServerState& state, Push push) : mState(state), mPush(std::move(push)) {
    mState.database.execute("UPDATE social_profiles SET online = 0 WHERE user_id IN (SELECT user_id FROM devices)");
}

void PresenceRoster::brokerEvent(const StompFrame& event) {
    const std::string kind = event.header("destination").value_or("");
    const std::string connection = event.header("name").value_or("");
    if (connection.empty()) return;
    if (endsWith(kind, "connection.created")) connectionOpened(connection, event.header("user").value_or(""));
    else if (endsWith(kind, "connection.closed")) connectionClosed(connection);
}

void PresenceRoster::connectionOpened(const std::string& connection, const std::string& user) {
    auto id = parseInteger(user);
    if (!id || *id <= 0 || !mState.users.find(*id)) return;
    {
        std::lock_guard lock(mMutex);
        if (!mPlayerOfConnection.emplace(connection, *id).second) return;
        if (++mConnections[*id] > 1) return;
    }
    if (mState.users.setOnline(*id, true)) announce(*id);
}

void PresenceRoster::connectionClosed(const std::string& connection) {
    int64_t id = 0;
    {
        std::lock_guard lock(mMutex);
        auto found = mPlayerOfConnection.find(connection);
        if (found == mPlayerOfConnection.end()) return;
        id = found->second;
        mPlayerOfConnection.erase(found);
        if (--mConnections[id] > 0) return;
        mConnections.erase(id);
    }
    if (mState.users.setOnline(id, false)) announce(id);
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
        XmlReplyWriter xml;
        xml.open("resources");
        writeSocialUser(xml, mState.database, follower, userId);
        mPush(follower, xml.finish());
    }
}

}  // namespace gw::server
