#pragma once
// Everything a route handler may read or change: the database and the stores over it. One per
// server, made when it starts; every member is safe to use from any of the server's threads.

#include <cstdint>
#include <functional>
#include <string>

#include "server/gameweave/AbuseFlagStore.h"
#include "server/gameweave/AchievementStore.h"
#include "server/gameweave/ActivityFeed.h"
#include "server/gameweave/ChatStore.h"
#include "server/gameweave/CloudStore.h"
#include "server/gameweave/CredentialStore.h"
#include "server/gameweave/ForumStore.h"
#include "server/gameweave/PictureRoot.h"
#include "server/gameweave/PresenceOutbox.h"
#include "server/gameweave/ServerDatabase.h"
#include "server/gameweave/ScoreStore.h"
#include "server/gameweave/ServerSettings.h"
#include "server/gameweave/TokenStore.h"
#include "server/gameweave/UserLocationStore.h"
#include "server/gameweave/UserStore.h"
#include "server/store/LoginThrottle.h"

namespace gw::server {

class ServerState {
public:
    // Opens `databasePath` (see ServerDatabase); `now` gives the time in seconds since 1970.
    ServerState(const std::string& databasePath, std::function<int64_t()> now)
        : database(databasePath), tokens(database, now), users(database, now), feed(database, now), settings(database),
          abuseFlags(database, now), locations(database, now),
          scores(database, now), achievements(database, pictures, settings, now), cloud(database, now), forums(database, users, now),
          chat(database, now), credentials(database, now), logins(now), mNow(std::move(now)) {}

    int64_t now() const { return mNow(); }

    ServerDatabase database;
    PictureRoot pictures;  // the server's own address, before the paths of the pictures it draws
    TokenStore tokens;
    UserStore users;
    ActivityFeed feed;
    ServerSettings settings;
    AbuseFlagStore abuseFlags;
    UserLocationStore locations;
    ScoreStore scores;
    AchievementStore achievements;
    CloudStore cloud;
    ForumStore forums;
    ChatStore chat;
    CredentialStore credentials;
    LoginThrottle logins;  // wrong passwords by account, at each address and from all
    PresenceOutbox presence;  // pushes to the players' running games, while the presence pipe runs

private:
    std::function<int64_t()> mNow;
};

}  // namespace gw::server
