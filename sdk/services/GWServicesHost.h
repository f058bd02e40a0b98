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
#include "sdk/kernel/GWPointer.h"

namespace gw {

class GWDelegate;
class GWHttpService;
class GWImageViewHttpServiceObserver;
class GWRequestHandle;
class GWUser;
class Picture;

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
    // Whether the player has approved the SDK (the built-in host: no).
    virtual bool hasUserApprovedWeave() { return false; }
    // Whether the scores stored before Game Center was used have been sent to the server once, and
    // recording that they have.
    virtual bool isSynchedWithGameCenterLeaderboards() { return true; }
    virtual void setSynchWithGameCenterLeaderboards(bool) {}
    // A picture by URL: from the shared image cache (put in `cachedImage`, answer null), else a
    // download whose handle is answered; the holders keep its service and observer alive. The success
    // delegate gets the bytes (GWDownloadedData), the failure one nothing. Null, with `cachedImage`
    // empty, when no download could start (the built-in host starts none).
    virtual Ref<GWRequestHandle> getImageFromUrl(const std::string& url, Ref<Picture>& cachedImage,
                                                 GWPointer<GWHttpService>& httpService,
                                                 GWPointer<GWImageViewHttpServiceObserver>& httpObserver,
                                                 const GWDelegate& onDownloadSuccess, const GWDelegate& onDownloadFailure);
    // Cancels every request of the held service and empties the holder.
    virtual void destroyHttpService(GWPointer<GWHttpService>& httpService);
};

}  // namespace gw
