#pragma once
// What the services ask of the SDK facade: the logged-in player, whether the SDK is online and the
// running game's client application id. The facade installs its answers when it binds the services
// (bindGameweaveServices); until then the built-in host answers as the SDK with nobody logged in:
// no local player, offline, application and forum ids "", no announcement read, counts
// posted nowhere.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

class GWUser;

class GWServicesHost {
public:
    virtual ~GWServicesHost() = default;

    // Makes `host` (not owned; null: the built-in host) the one the services ask. It must stay alive
    // until it is replaced.
    static void install(GWServicesHost* host);
    // The installed host, or the built-in one.
    static GWServicesHost& current();

    // The logged-in player (the placeholder player "0" when nobody is); null without an SDK instance.
    virtual Ref<GWUser> localUser();
    // The id of the player who logged in last; "0" when none.
    virtual std::string lastLoggedInUserId();
    // Whether the SDK is logged in to the server now.
    virtual bool isOnline() { return false; }
    // Adds `delta` to the logged-in player's gamerscore and stores the player; nothing when nobody is.
    virtual void adjustLocalGamerscore(int delta) { (void)delta; }
    // The running game's client application id; "" when not known yet.
    virtual std::string clientApplicationId() { return {}; }
    // The id of the game's suggestions forum; "" when not known yet.
    virtual std::string suggestionsForumId() { return {}; }
    // The creation date of the last announcement the local player read (the epoch when none), and
    // recording a new one.
    virtual Date lastAnnouncementDateForLocalUser() { return {}; }
    virtual void setLastAnnouncementDateForLocalUser(Date) {}
    // Tells the SDK (and the dashboard's badge) the number of unread announcements.
    virtual void postUnreadAnnouncementCountChangedTo(uint32_t) {}
};

}  // namespace gw
