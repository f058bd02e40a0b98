// The application's events as the game forwards them (resigning and becoming active, background and
// foreground, reachability, push notifications), the error screens the request road asks for, the
// online and offline dashboard modes, the badge, and the SDK's named notifications.

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "sdk/core/facade/GWPresenceLink.h"
#include "sdk/core/facade/Gameweave.h"
#include "sdk/core/facade/GameweaveNotifications.h"
#include "sdk/core/facade/GameweaveScreens.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/GWPushNotificationService.h"
#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/services/GWUser.h"

namespace gw {

namespace {

// Empty until the platform first reports a token; a later report replaces it.
std::optional<std::vector<uint8_t>> sDeviceToken;

void post(const char* name, Value userInfo = Value()) {
    NotificationCenter::defaultCenter().post(Notification{name, nullptr, std::move(userInfo)});
}

// The count is widened to 64 bits before it becomes a Value, so 4294967295 arrives as that number
// and not as -1.
void postCount(const char* name, const char* key, uint32_t count) {
    post(name, Value::dict({{key, Value(static_cast<int64_t>(count))}}));
}

// False as well while no reachability object exists, so callers treat "not known yet" as
// unreachable.
bool gameServerReachable() {
    GWReachability* reachability = GWReachability::Instance();
    return reachability != nullptr && reachability->isGameServerReachable();
}

}  // namespace

// Application events -----------------------------------------------------------------------------------------

void Gameweave::applicationWillResignActive() {
    if (Gameweave* self = sharedInstance()) {
        if (self->mPoller) {
            // Read before polling stops, so that applicationDidBecomeActive can give the poller
            // the same frequency back.
            self->mPollingFrequencyBeforeResigningActive = self->mPoller->getPollingFrequency();
            self->mPoller->stopPolling();
        }
    }
    // Runs even without an SDK instance, because the defaults are written out independently of it.
    UserDefaults::standard().synchronize();
}

void Gameweave::applicationDidBecomeActive() {
    Gameweave* self = sharedInstance();
    if (!self) return;
    if (self->mPoller) self->mPoller->changePollingFrequency(self->mPollingFrequencyBeforeResigningActive);
    // Bootstraps on each activation, for the last logged in player and with empty delegates, so no
    // caller hears the outcome from here.
    doBootstrap(false, lastLoggedInUserId(), GWDelegate(), GWDelegate());
}

void Gameweave::applicationDidEnterBackground() {
    if (GWPresenceLink* presence = GWPresenceLink::current()) presence->disconnect();
}

void Gameweave::applicationWillEnterForeground() {
    if (GWPresenceLink* presence = GWPresenceLink::current()) presence->connect();
    // Unlike becoming active, this bootstraps only when an earlier one has not succeeded and the
    // game server can be reached; a session already established only gets its presence link
    // connected again.
    if (sharedInstance() && !isSuccessfullyBootstrapped() && gameServerReachable()) {
        doBootstrap(false, GWDelegate(), GWDelegate());
    }
}

void Gameweave::gameServerReachabilityChanged(bool reachable) {
    // Only the change to reachable acts here; losing the server neither ends the session nor
    // switches the dashboard to offline.
    if (reachable) doBootstrap(false, lastLoggedInUserId(), GWDelegate(), GWDelegate());
}

// Push notifications -----------------------------------------------------------------------------------------

void Gameweave::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& deviceToken) {
    // Kept for the player's next login, and sent to the server now.
    sDeviceToken = deviceToken;
    // The empty delegates mean a failed upload is not reported here; the copy kept above is
    // unaffected by it.
    GWPushNotificationService::setDeviceToken(deviceToken, GWDelegate(), GWDelegate());
}

std::optional<std::vector<uint8_t>> Gameweave::deviceToken() { return sDeviceToken; }

// The id of the challenge a push payload is about, always as text: a resource_id of "42" and one
// of 42 both give "42". Another type of id, or another notification_type, gives nothing, and the
// callers then offer the payload to the add-ons.
std::optional<std::string> Gameweave::getChallengeIdIfExist(const Value& payload) {
    if (!payload.isDictionary() || payload["notification_type"].asString() != "challenge") return std::nullopt;
    const Value& id = payload["resource_id"];
    if (id.isString()) return id.stringRef();
    if (id.isInteger()) return std::to_string(id.asInt());
    return std::nullopt;
}

bool Gameweave::respondToApplicationLaunchOptions(const Value& launchOptions) {
    const Value& payload = launchOptions["UIApplicationLaunchOptionsRemoteNotificationKey"];
    // A launch that did not come from a push has no such dictionary, and false tells the caller
    // that nothing was handled.
    if (!payload.isDictionary()) return false;
    if (getChallengeIdIfExist(payload)) {
        // The challenge's page opens once the challenge service exists.
        return true;
    }
    // The flag is true for a push that launched the game and false for one received by
    // applicationDidReceiveRemoteNotification.
    return allowAddOnsToRespondToPushNotification(payload, true);
}

bool Gameweave::applicationDidReceiveRemoteNotification(const Value& payload) {
    if (!payload.isDictionary()) return false;
    if (auto challengeId = getChallengeIdIfExist(payload)) {
        // Raised from the push alone, before the challenge is requested, so the count does not
        // depend on that request's success.
        setUnviewedChallengesCount(unviewedChallengesCount() + 1);
        GWChallengeService::getChallengeToUserAndShowNotification(*challengeId);
        return true;
    }
    return allowAddOnsToRespondToPushNotification(payload, false);
}

void Gameweave::updateApplicationBadge() {
    // The badge counts unviewed challenges only; unread messages and pending friends do not add to
    // it.
    Application::shared().setApplicationIconBadgeNumber(unviewedChallengesCount());
}

// Error screens --------------------------------------------------------------------------------------------------

void Gameweave::displayErrorMessage(const std::string& message) {
    // The same two conditions guard all four error screens: outside the full-screen dashboard, or
    // while error screens are disallowed, the message is dropped and not kept for later.
    if (!isShowingFullScreen() || !areErrorScreensAllowed()) return;
    // The last argument asks for the offline button, as the next method shows by passing true.
    // Here it is offered only when the hub is open and the game server is unreachable.
    GameweaveScreens::current().displayErrorMessage(message, isDashboardHubOpen() && !gameServerReachable());
}

void Gameweave::displayErrorMessageAndOfflineButton(const std::string& message) {
    if (!isShowingFullScreen() || !areErrorScreensAllowed()) return;
    GameweaveScreens::current().displayErrorMessage(message, true);
}

void Gameweave::displayServerMaintenanceNotice(const std::vector<uint8_t>& replyBody) {
    if (!isShowingFullScreen() || !areErrorScreensAllowed()) return;
    // The reply's bytes become the message directly, without parsing, and no offline button is
    // offered.
    GameweaveScreens::current().displayErrorMessage(std::string(replyBody.begin(), replyBody.end()), false);
}

void Gameweave::displayUpgradeRequiredErrorMessage(const std::vector<uint8_t>& replyBody) {
    if (!isShowingFullScreen() || !areErrorScreensAllowed()) return;
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithData(replyBody);
    // The message is looked for inside an "errors" element first, then on its own. A body that
    // does not parse gives no document, and both lookups are skipped.
    std::string message = document ? document->getElementValue("errors.error_message") : std::string();
    if (message.empty() && document) message = document->getElementValue("error_message");
    // The server's text is shown as it stands; only its first "%@" becomes the game's name.
    size_t mark = message.find("%@");
    // In "Update %@ now" the mark is at 7, and the two characters from there give way to the name.
    // A "%@" inside the name itself is not replaced, as the search runs once.
    if (mark != std::string::npos) message.replace(mark, 2, applicationDisplayName());
    GameweaveScreens::current().displayErrorMessage(message, false);
}

// Online and offline dashboard -----------------------------------------------------------------------------

bool Gameweave::isDashboardInOnlineMode() {
    // Also false when there is no SDK instance.
    return sharedInstance() && sharedInstance()->mIsGameweaveDashboardInOnlineMode;
}

void Gameweave::switchToOfflineDashboard() {
    Gameweave* self = sharedInstance();
    // A second call while already offline does nothing, so the notification goes out once per
    // switch.
    if (!self || !self->mIsGameweaveDashboardInOnlineMode) return;
    // Posted before the counts are cleared and the mode flips, so code that runs during the post
    // still sees the online mode and the old counts.
    post(GWNSNotificationUserOffline);
    setUnviewedChallengesCount(0);
    setUnreadIMCount(0, 0, 0);
    setPendingFriendsCount(0);
    GWAnnouncementService::clearLocalAnnouncements();
    self->mIsGameweaveDashboardInOnlineMode = false;
}

void Gameweave::switchToOnlineDashboard() {
    Gameweave* self = sharedInstance();
    // Mirrors the switch to offline, but brings no counts back: those zeroed there stay zero until
    // something else sets them.
    if (!self || self->mIsGameweaveDashboardInOnlineMode) return;
    post(GWNSNotificationUserOnline);
    self->mIsGameweaveDashboardInOnlineMode = true;
}

// Named notifications ------------------------------------------------------------------------------------------

void Gameweave::postDashboardOrientationChangedTo(int newOrientation, int oldOrientation) {
    // Carries both orientations, so an observer can tell the direction of the turn without
    // remembering the last one.
    post(GWNSNotificationDashboardOrientationChanged,
         Value::dict({{GWNSNotificationInfoNewOrientation, Value(newOrientation)},
                      {GWNSNotificationInfoOldOrientation, Value(oldOrientation)}}));
}
// This and the other count posts below only announce the number they are given; they neither store
// it nor compare it with an earlier one.
void Gameweave::postUnreadInviteCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadInviteCountChanged, GWNSNotificationInfoUnreadInviteCount, count);
}
void Gameweave::postUnreadPostCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadPostCountChanged, GWNSNotificationInfoUnreadPostCount, count);
}
void Gameweave::postUnreadIMCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadIMCountChanged, GWNSNotificationInfoUnreadIMCount, count);
}
void Gameweave::postUnreadInboxCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadInboxCountChanged, GWNSNotificationInfoUnreadInboxCount, count);
}
void Gameweave::postUnreadAnnouncementCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadAnnouncementCountChanged, GWNSNotificationInfoUnreadAnnouncementCount, count);
}
void Gameweave::postPendingFriendsCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationPendingFriendCountChanged, GWNSNotificationInfoPendingFriendCount, count);
}
void Gameweave::postUnviewedChallengeCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnviewedChallengeCountChanged, GWNSNotificationInfoUnviewedChallengeCount, count);
}
void Gameweave::postUserChangedNotificationFromUser(const Ref<GWUser>& previous, const Ref<GWUser>& current) {
    // Observers get ids, not user objects. A null user becomes kInvalidUserId, so both keys are
    // present in every post: a first login has the invalid id as previous, a logout has it as
    // current.
    post(GWNSNotificationUserChanged,
         Value::dict({{GWNSNotificationInfoPreviousUser, Value(previous ? previous->userId() : GWUser::kInvalidUserId)},
                      {GWNSNotificationInfoCurrentUser, Value(current ? current->userId() : GWUser::kInvalidUserId)}}));
}

}  // namespace gw
