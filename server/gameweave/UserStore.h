#pragma once
// The players the server knows, the devices they bootstrapped from and the usage statistics the
// devices report. A player is created by a bootstrap from a new device (or when the device asks for a
// new account); a device may have bootstrapped several players. Thread-safe through the database.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/gameweave/ServerDatabase.h"

namespace gw::server {

class XmlReplyWriter;

struct UserRecord {
    int64_t id = 0;
    std::string name;
    std::string profilePictureUrl;
    int64_t gamerScore = 0;
    bool hasSetName = false;
    bool chatEnabled = true;
    bool shareLocation = false;
    // What others see of the player (the social profile; update() leaves these alone): whether a
    // session of his is live, and the game he played last (0 and empty before his first).
    bool online = false;
    int64_t lastPlayedGameId = 0;
    std::string lastPlayedGameName;
};

// What a device says of itself in a bootstrap.
struct DeviceReport {
    std::string udid;
    std::string hardwareVersion;
    std::string osVersion;
    std::optional<std::string> deviceToken;  // push token, when sent
    std::optional<std::string> apnsEnvironment;
};

class UserStore {
public:
    // `database` must outlive the store; `now` gives the time in seconds since 1970.
    UserStore(ServerDatabase& database, std::function<int64_t()> now);

    // A new player named `name`; an empty name gives "Player <id>" and leaves has-set-name false.
    UserRecord create(const std::string& name = {});
    std::optional<UserRecord> find(int64_t id) const;
    // Stores every field of `user` (found by its id); false when there is no such player.
    bool update(const UserRecord& user);

    // The player who last bootstrapped from `udid`, or nothing.
    std::optional<int64_t> lastUserOfDevice(const std::string& udid) const;
    // The players who bootstrapped from `udid`, the latest first.
    std::vector<int64_t> usersOfDevice(const std::string& udid) const;
    // The player named `name` (letter case ignored), or nothing.
    std::optional<int64_t> findByName(const std::string& name) const;
    // Whether `userId` has bootstrapped from `udid`.
    bool deviceKnowsUser(const std::string& udid, int64_t userId) const;
    // Records a bootstrap of `userId` from the device.
    void recordBootstrap(const DeviceReport& device, int64_t userId);
    // The device's last report for `userId`, or nothing.
    std::optional<DeviceReport> device(const std::string& udid, int64_t userId) const;

    // Stores the usage statistics `stats` (names as sent, without the "[user_stats]" prefix) of
    // `userId`; unknown names and values that are not whole numbers are ignored.
    void recordStats(int64_t userId, const std::map<std::string, int64_t>& stats);
    // The stored statistics of `userId` by name; empty when none were sent.
    std::map<std::string, int64_t> stats(int64_t userId) const;

    // Marks `userId` online or offline; answers whether that changed anything.
    bool setOnline(int64_t userId, bool online);
    // Records that `userId` is playing application `applicationId` now: it is his last played game.
    void recordPlaying(int64_t userId, int64_t applicationId);

    // How the asking player and another stand: whether each follows the other.
    struct Relation {
        bool followingViewer = false;   // the player follows the asking one
        bool followedByViewer = false;  // the asking player follows him
    };
    // The "user" element of `user` as the client reads it; with `relation`, also how the asking player
    // and he stand ("following_local_user", "followed_by_local_user").
    static void writeUser(XmlReplyWriter& xml, const UserRecord& user, const std::optional<Relation>& relation = std::nullopt);

private:
    ServerDatabase& mDatabase;
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
