#pragma once
// What the services ask of the SDK facade: the logged-in player, whether the SDK is online, the
// running game's client application id, and the offline database the offline store works on. The
// facade installs its answers when it binds the services (bindGameweaveServices); until then the
// built-in host answers as the SDK with nobody logged in: no local player, offline, application and
// forum ids "", no announcement read, counts posted nowhere, and no offline database.
//
// Main thread only.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/location/LocationManager.h"
#include "sdk/kernel/GWInstallable.h"
#include "sdk/kernel/GWPointer.h"

namespace gw {

class GWChallengeToUser;
class GWDelegate;
class GWGameProfilePageInfo;
class GWHttpService;
class GWImageViewHttpServiceObserver;
class GWRequestHandle;
class GWSocialNotification;
class GWUser;
class Picture;
class ViewController;
template <typename T>
class GWPointer;

class GWServicesHost : public GWInstallable<GWServicesHost> {
public:
    virtual ~GWServicesHost() = default;

    // The installed host (install(); null: the built-in host), or the built-in one.
    static GWServicesHost& current();

    // Where the player is, for the scores posted with their place: the location tracker's last fix.
    // The tracker's installation (GameweaveLocation::install) sets the source; null: no place known.
    using UserLocationSource = std::optional<Location> (*)();
    static void setUserLocationSource(UserLocationSource source);
    static std::optional<Location> getUserLocation();

    // The offline database "weave_offline": opened when the offline store starts, closed when it ends.
    // setupOfflineDatabase opens it; afterwards getOfflineDatabaseHandle answers the open connection
    // (owned by the host), or null when it failed; teardownOfflineDatabase closes it. The built-in
    // host has none: every statement of the store then fails quietly. GWOfflineDatabase opens the
    // file for a host.
    virtual void setupOfflineDatabase() {}
    virtual sqlite3* getOfflineDatabaseHandle() { return nullptr; }
    virtual void teardownOfflineDatabase() {}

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

    // The running game's profile facts as the login stored them; null when none are stored.
    virtual Ref<GWGameProfilePageInfo> localGameProfileInfo();
    // Stores the running game's profile facts (the bundle's offline configuration gives them before
    // any login). The built-in host has nowhere to keep them.
    virtual void setLocalGameProfileInfo(const Ref<GWGameProfilePageInfo>& info) { (void)info; }
    // The game's display name and short display name; "" when not known.
    virtual std::string applicationDisplayName() { return {}; }
    virtual std::string applicationShortDisplayName() { return {}; }
    // How discovery pages are laid out: a large screen, else the dashboard's landscape mode.
    virtual bool isLargeScreen() { return false; }
    virtual bool isInLandscapeMode() { return true; }
    // The counts of the login and the poller, and what the login said of the player's friends.
    virtual uint32_t unviewedChallengesCount() { return 0; }
    virtual uint32_t pendingFriendsCount() { return 0; }
    virtual uint32_t unreadInboxTotal() { return 0; }
    virtual bool lastLoggedInUserHadFriendsOnBootup() { return false; }
    // The player's remembered choice about social notifications.
    virtual bool userHasRememberedChoiceForNotifications() { return false; }
    virtual bool userAllowsNotifications() { return false; }
    // Asks the player whether `notification` may be posted to the networks `credentialTypes`; the
    // page posts it on consent. The built-in host has no dashboard and drops it.
    virtual void launchRequestUserPermissionForSocialNotification(GWSocialNotification* notification,
                                                                  const std::vector<std::string>& credentialTypes);
    // Opens the dashboard's page for sending invitations of the definition `inviteIdentifier`. The
    // built-in host has no dashboard and logs.
    virtual void displaySendInviteModal(const std::string& inviteIdentifier);
    // Runs `onSuccess` (or `onFailure`) once, when the next login ends. The built-in host has no login:
    // neither runs.
    virtual void addBootstrapDelegates(const GWDelegate& onSuccess, const GWDelegate& onFailure) {
        (void)onSuccess, (void)onFailure;
    }
    // Opens the dashboard on the game's tab with the challenge list and, over it, the detail page of
    // challenge `challengeId`. The built-in host has no dashboard and logs.
    virtual void showChallengeDetail(const std::string& challengeId);
    // The dashboard's challenge pages, presented modally: the page that sends a challenge of definition
    // `definitionId` with `text` and the game's `data` to chosen friends, and the page that answers a
    // result the player posted on `challenge` (`resultData` travels with a re-challenge worded
    // `reChallengeDescription`). Both use the pages installed with installChallengePages; without
    // them (no dashboard) they log.
    virtual void displaySendChallengeModal(const std::string& definitionId, const std::string& text,
                                           const std::optional<std::vector<uint8_t>>& data);
    virtual void displayChallengeCompletedModal(GWChallengeToUser* challenge, const std::optional<std::vector<uint8_t>>& resultData,
                                                const std::string& reChallengeDescription);
    struct ChallengePages {
        std::function<void(const std::string& definitionId, const std::string& text, const std::optional<std::vector<uint8_t>>& data)>
            sendChallenge;
        std::function<void(GWChallengeToUser* challenge, const std::optional<std::vector<uint8_t>>& resultData,
                           const std::string& reChallengeDescription)>
            challengeCompleted;
    };
    // The dashboard's game pages install theirs when they register (empty functions: none).
    static void installChallengePages(ChallengePages pages);
    // The dashboard page the controller loader makes for the short name `name` (null when it knows
    // none; the built-in host has no dashboard), and calling the operation `selector` of such a page
    // with no value (false when the page has no operation of that name).
    virtual Ref<ViewController> loadController(const std::string& name);
    virtual bool performSelectorOnController(ViewController& page, const std::string& selector);
    // Whether the player has approved the SDK (the built-in host: no).
    virtual bool hasUserApprovedWeave() { return false; }
    // Whether the scores stored before Game Center was used have been sent to the server once, and
    // recording that they have.
    virtual bool isSynchedWithGameCenterLeaderboards() { return true; }
    virtual void setSynchWithGameCenterLeaderboards(bool) {}
    // The same for the achievements: whether every local achievement has been reported to Game Center
    // once, and recording that it has.
    virtual bool isSynchedWithGameCenterAchievements() { return true; }
    virtual void setSynchWithGameCenterAchievements(bool) {}
    // A picture by URL: when the image cache holds it, it is put in `cachedImage` and the answer is
    // null; else a download starts on the holders' service and its handle is the answer (null when
    // none could start). The delegates receive the bytes, or nothing. The built-in host has no
    // cache and no downloads.
    virtual Ref<GWRequestHandle> getImageFromUrl(const std::string& url, Ref<Picture>& cachedImage,
                                                 GWPointer<GWHttpService>& httpService,
                                                 GWPointer<GWImageViewHttpServiceObserver>& httpObserver,
                                                 const GWDelegate& onDownloadSuccess, const GWDelegate& onDownloadFailure);
    // Stores a downloaded picture in the image cache under `url`; and ends a holder's downloads.
    virtual void cacheImage(const std::string& url, const Ref<Picture>& picture) { (void)url, (void)picture; }
    virtual void destroyHttpService(GWPointer<GWHttpService>& httpService) { (void)httpService; }
};

}  // namespace gw
