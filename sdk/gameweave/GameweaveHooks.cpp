// The application's events as the game forwards them (resigning and becoming active, background and
// foreground, reachability, push notifications), the error screens the request road asks for, the
// online and offline dashboard modes, the badge, and the SDK's named notifications.

#include "sdk/gameweave/GameweaveHooks.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/gameweave/GWExtendedCredentialPage.h"
#include "sdk/gameweave/GWSocialNotificationPage.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveAddOns.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/GWReachability.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/services/GWPushNotificationService.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/navigation/GWServerMaintenanceNoticeController.h"

namespace gw {

namespace {

// Common path for the notifications here that carry no live object: the second field stays null
// and the payload is an empty Value unless the caller passes one. The payload is taken by value
// and moved on, so a caller's temporary dictionary is not copied again.
void post(const char* name, Value userInfo = Value()) {
    NotificationCenter::defaultCenter().post(Notification{name, nullptr, std::move(userInfo)});
}

// The count is widened to a signed 64-bit integer before it is wrapped, so the whole uint32_t
// range stays positive: 3000000000 arrives as 3000000000, where a 32-bit int would turn it
// negative.
void postCount(const char* name, const char* key, uint32_t count) {
    post(name, Value::dict({{key, Value(static_cast<int64_t>(count))}}));
}

// A missing reachability object counts as unreachable, so callers take their offline branch
// instead of dereferencing null.
bool gameweaveHooksGameServerReachable() {
    GWReachability* reachability = GWReachability::Instance();
    return reachability != nullptr && reachability->isGameServerReachable();
}

// A push payload's value sent as a text or a number, as text; empty otherwise.
std::string payloadText(const Value& value) {
    if (value.isString()) return value.asString();
    if (value.isInteger()) return std::to_string(value.asInt());
    return {};
}

}  // namespace

// Application events -----------------------------------------------------------------------------------------

void Gameweave::applicationWillResignActive() {
    // Polling stops while the application is inactive. The frequency is read before the stop and
    // kept on the session, because applicationDidBecomeActive hands exactly this value back to the
    // poller.
    if (GameweaveSession* self = GameweaveSession::sharedInstance()) {
        if (self->mPoller) {
            self->mPollingFrequencyBeforeResigningActive = self->mPoller->getPollingFrequency();
            self->mPoller->stopPolling();
        }
    }
    UserDefaults::standard().synchronize();
}

void Gameweave::applicationDidBecomeActive() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return;
    // Counterpart of applicationWillResignActive: the saved frequency goes back to the poller
    // before the bootstrap is asked for. Without a session the method has already returned, so
    // neither step happens.
    if (self->mPoller) self->mPoller->changePollingFrequency(self->mPollingFrequencyBeforeResigningActive);
    GameweaveLogin::doBootstrap(false, GameweaveUserOptions::lastLoggedInUserId(), GWDelegate(), GWDelegate());
}

void Gameweave::applicationDidEnterBackground() {
    if (GWPresenceService* presence = GWPresenceService::sharedInstance()) presence->disconnect();
}

void Gameweave::applicationWillEnterForeground() {
    // Presence reconnects whatever the login state, mirroring the disconnect on entering the
    // background. The bootstrap below has stricter conditions.
    if (GWPresenceService* presence = GWPresenceService::sharedInstance()) presence->connect();
    // A bootstrap is retried here only when a session exists, the earlier one did not succeed and
    // the game server can be reached. A player who is already logged in keeps the current session
    // untouched.
    if (GameweaveSession::sharedInstance() && !GameweaveLogin::isSuccessfullyBootstrapped() && gameweaveHooksGameServerReachable()) {
        GameweaveLogin::doBootstrapOnFailure(GWDelegate(), GWDelegate());
    }
}

void GameweaveHooks::gameServerReachabilityChanged(bool reachable) {
    // Only the change to reachable acts: it bootstraps again with the last logged-in user's id.
    // Losing the connection does nothing at this point.
    if (reachable)
        GameweaveLogin::doBootstrap(false, GameweaveUserOptions::lastLoggedInUserId(), GWDelegate(), GWDelegate());
}

// Push notifications -----------------------------------------------------------------------------------------

void Gameweave::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& deviceToken) {
    GWPushNotificationService::setDeviceToken(deviceToken, GWDelegate(), GWDelegate());
}

std::optional<std::string> GameweaveHooks::getChallengeIdIfExist(const Value& payload) {
    // The payload's shape is checked before its fields are read. A dictionary with another
    // "notification_type" is no challenge, and both push handlers then offer it to the add-ons.
    if (!payload.isDictionary() || payload["notification_type"].asString() != "challenge") return std::nullopt;
    const Value& id = payload["resource_id"];
    // The id may come as text or as a number, and both end as text: a "resource_id" of 4711 gives
    // "4711". Any other kind of value gives no id, so the empty fallback of payloadText is not
    // reached from here.
    if (!id.isString() && !id.isInteger()) return std::nullopt;
    return payloadText(id);
}

// The player started the application from a push, so a challenge opens its detail view directly.
// The result tells whether somebody took the push: true for a challenge, the add-ons' answer for
// other payloads, false when the launch options hold no push dictionary.
bool Gameweave::respondToApplicationLaunchOptions(const Value& launchOptions) {
    const Value& payload = launchOptions["UIApplicationLaunchOptionsRemoteNotificationKey"];
    if (!payload.isDictionary()) return false;
    if (auto challengeId = GameweaveHooks::getChallengeIdIfExist(payload)) {
        GWChallengeService::getChallengeToUserAndShowDetailView(*challengeId);
        return true;
    }
    // The flag separates the two ways a push arrives: true here, at launch, and false from
    // applicationDidReceiveRemoteNotification.
    return GameweaveAddOns::allowAddOnsToRespondToPushNotification(payload, true);
}

bool Gameweave::applicationDidReceiveRemoteNotification(const Value& payload) {
    if (!payload.isDictionary()) return false;
    if (auto challengeId = GameweaveHooks::getChallengeIdIfExist(payload)) {
        // A push received this way shows a notification rather than the detail view, so the
        // challenge is counted as unviewed: a stored count of 2 becomes 3. The launch path leaves
        // the count alone because it goes straight to the challenge.
        GameweaveUserOptions::setUnviewedChallengesCount(GameweaveUserOptions::unviewedChallengesCount() + 1);
        GWChallengeService::getChallengeToUserAndShowNotification(*challengeId);
        return true;
    }
    return GameweaveAddOns::allowAddOnsToRespondToPushNotification(payload, false);
}

void GameweaveHooks::updateApplicationBadge() {
    Application::shared().setApplicationIconBadgeNumber(GameweaveUserOptions::unviewedChallengesCount());
}

// Error screens --------------------------------------------------------------------------------------------------

void GameweaveHooks::displayErrorMessage(const std::string& message) {
    // Error pages are pushed onto the dashboard's navigation stack, so without a full-screen
    // dashboard the message is dropped. The other display methods start with the same test.
    if (!GameweaveDashboardLaunch::isShowingFullScreen()) return;
    // The offline button is offered only when the tabbed dashboard is open and the game server is
    // unreachable. A single page shown full screen, or an error while the server can be reached,
    // gets the plain page.
    Ref<GWDeadEndErrorController> page =
        GameweaveDashboardLaunch::isDashboardHubOpen() && !gameweaveHooksGameServerReachable()
            ? GWDeadEndErrorController::deadEndErrorWithMessageAndOfflineButton(message)
            : GWDeadEndErrorController::deadEndErrorWithMessage(message);
    displayErrorMessageInNavController(page, GameweaveDashboardLaunch::getActiveNavigationController());
}

void GameweaveHooks::displayErrorMessageAndOfflineButton(const std::string& message) {
    if (!GameweaveDashboardLaunch::isShowingFullScreen()) return;
    // Unlike displayErrorMessage, the button is there whatever the reachability and whichever
    // content the dashboard shows.
    displayErrorMessageInNavController(GWDeadEndErrorController::deadEndErrorWithMessageAndOfflineButton(message),
                                       GameweaveDashboardLaunch::getActiveNavigationController());
}

void GameweaveHooks::displayServerMaintenanceNotice(const std::vector<uint8_t>& replyBody) {
    if (!GameweaveDashboardLaunch::isShowingFullScreen()) return;
    displayErrorMessageInNavController(
        GWServerMaintenanceNoticeController::maintenanceControllerWithHtmlData(replyBody),
        GameweaveDashboardLaunch::getActiveNavigationController());
}

void GameweaveHooks::displayUpgradeRequiredErrorMessage(const std::vector<uint8_t>& replyBody) {
    if (!GameweaveDashboardLaunch::isShowingFullScreen()) return;
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithData(replyBody);
    // The text is looked up under "errors.error_message" first and then as a bare "error_message".
    // A body that gives no document leaves the message empty, and the page is still shown.
    std::string message = document ? document->getElementValue("errors.error_message") : std::string();
    if (message.empty() && document) message = document->getElementValue("error_message");
    // The server's text is shown as it stands; only its first "%@" becomes the game's name.
    size_t mark = message.find("%@");
    // The 2 is the length of "%@". With a game called Orbit, "%@ must be updated" becomes "Orbit
    // must be updated"; a text without the mark stays unchanged.
    if (mark != std::string::npos) message.replace(mark, 2, GameweaveSession::applicationDisplayName());
    Ref<GWDeadEndErrorController> page = GWDeadEndErrorController::deadEndErrorWithMessage(message);
    // The back button is hidden so that the player cannot simply step back from the upgrade
    // message to the page below.
    if (page) page->setHidesBackButton(true);
    displayErrorMessageInNavController(page, GameweaveDashboardLaunch::getActiveNavigationController());
}

bool GameweaveHooks::isShowingErrorScreenInNavController(NavigationController* nav) {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    if (!self) return false;
    // The pending flag belongs to the session, not to one navigation controller: while a push is
    // waiting, the answer is true for every `nav`, even null. That is why this test comes before
    // the null check.
    if (self->mIsErrorPending) return true;
    if (!nav) return false;
    // The visible controller: the one the navigation controller presents, else its top one.
    ViewController* visible = nav->modalViewController() ? nav->modalViewController() : nav->topViewController();
    if (dynamic_cast<GWDeadEndErrorController*>(visible)) return true;
    // The player left the offline page onto the top page, and the server has not answered since: he
    // knows, and stays where he went. Counted as no error screen, the next failed request (a poll,
    // every few seconds) would push the offline page over his page again, so that he could never get
    // away from it (a dashboard that cannot be used while offline).
    if (auto* dashboardNav = dynamic_cast<GWNavigationController*>(nav); dashboardNav && dashboardNav->isOfflinePageLeftOnTop())
        return true;
    // The top of the stack is tested separately because the visible controller may be a modal
    // page. An error page lying beneath that modal still counts, so a second one is not stacked on
    // it.
    return !nav->viewControllers().empty() &&
           dynamic_cast<GWDeadEndErrorController*>(nav->viewControllers().back().get()) != nullptr;
}

void GameweaveHooks::displayErrorMessageInNavController(const Ref<ViewController>& controller,
                                                        NavigationController* nav) {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    // A null page or navigation controller is dropped here, which lets the display methods pass on
    // what they got without checking it.
    if (!self || !controller || !nav) return;
    if (!self->mAllowErrorScreens || isShowingErrorScreenInNavController(nav)) return;
    // Set before the delay so that errors arriving in between are dropped: with one error at 0 s
    // and another at 0.05 s, the second finds the flag set and returns. Once the push has run, the
    // stack itself answers isShowingErrorScreenInNavController for a dead-end page.
    self->mIsErrorPending = true;
    // The references keep the navigation controller and the page alive until the delayed block
    // runs, even if the dashboard lets go of them during the 0.1 s.
    Ref<NavigationController> keepNav(nav);
    Ref<ViewController> keepPage = controller;
    RunLoop::main().performAfterDelay(0.1, [keepNav, keepPage] {
        // The session is looked up again because it may be gone by the time the block runs. The
        // flag is cleared before the push; left set, it would block every later error page.
        if (GameweaveSession* instance = GameweaveSession::sharedInstance()) instance->mIsErrorPending = false;
        keepNav->pushViewController(keepPage, true);
    });
}

void GameweaveHooks::launchGetExtendedCredentialsFlowForRequest(GWActionRequest* request,
                                                                const std::vector<uint8_t>& replyBody,
                                                                Object* noticeUserData) {
    // Holds the request for the length of this method, since the caller passes a bare pointer and
    // the pages are loaded before anything is decided about it.
    Ref<GWActionRequest> keep(request);
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithData(replyBody);
    // A network is asked for only when its element holds exactly "extended_credentials". An
    // unreadable reply has no document, so both answers are false and the request is given up
    // below.
    auto asks = [&](const char* path) { return document && document->getElementValue(path) == "extended_credentials"; };
    auto load = [&](const char* name) -> Ref<ViewController> {
        Ref<ViewController> page = GWControllerLoader::load(name, nullptr);
        auto* credential = dynamic_cast<GWExtendedCredentialPage*>(page.get());
        // A page that is missing or of another class is treated as if the network had not been
        // asked for, so the flow goes on with the other network or gives the request up.
        if (!credential) return nullptr;
        credential->setRequestRequiringCredential(request);
        credential->setSocialNotification(noticeUserData);
        return page;
    };
    Ref<ViewController> twitter = asks("errors.TwitterCredential") ? load("TwitterExtendedCredential") : nullptr;
    Ref<ViewController> plaza = asks("errors.PlazaconnectCredential") ? load("PlazaExtendedCredential") : nullptr;
    // With both networks asked for, Twitter's page loses the request and leads on to Plaza's,
    // which keeps it. With a single network this block is skipped and the one page keeps the
    // request it got in `load`.
    if (twitter && plaza) {
        // The request is sent again once, after the last screen.
        dynamic_cast<GWExtendedCredentialPage*>(twitter.get())->setRequestRequiringCredential(nullptr);
        dynamic_cast<GWExtendedCredentialPage*>(twitter.get())->setNextController(plaza);
    }
    Ref<ViewController> first = twitter ? twitter : plaza;
    if (!first) {
        // Nothing to ask the player: nobody will send the request again, so its loader goes (its caller
        // has heard the failure).
        logLine("Gameweave: the server asks for credentials this game cannot ask the player for");
        if (request) request->abandonInLightOfASeriousError();
        return;
    }
    GameweaveDashboardLaunch::presentModalOverlay(first, true);
}

void GameweaveHooks::launchRequestUserPermissionForSocialNotification(GWSocialNotification* notification,
                                                                      const std::vector<std::string>& credentialTypes) {
    Ref<ViewController> page = GWControllerLoader::load("SocialNotification", nullptr);
    auto* question = dynamic_cast<GWSocialNotificationPage*>(page.get());
    // The cast also covers a page that failed to load, since casting null gives null.
    if (!question) {
        logLine("Gameweave: no page to ask whether a social notification may be posted; it is not posted");
        return;
    }
    question->setSocialNotification(notification);
    // Icons are added in the order of the list, one for each matching entry. A type other than
    // these two adds no icon and does not stop the question from being shown.
    for (const std::string& type : credentialTypes) {
        if (type == "plazaconnect") question->addSocialNetworkIcon(GWImageLoader::loadImage("GWPlazaIcon.png"));
        if (type == "twitter") question->addSocialNetworkIcon(GWImageLoader::loadImage("GWTwitterIcon.png"));
    }
    GameweaveDashboardLaunch::presentModalOverlay(page, false);
}

// Online and offline dashboard -----------------------------------------------------------------------------

bool GameweaveHooks::isDashboardInOnlineMode() {
    return GameweaveSession::sharedInstance() && GameweaveSession::sharedInstance()->_gameweaveFlags.isGameweaveDashboardInOnlineMode;
}

void GameweaveHooks::switchToOfflineDashboard() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    // Being offline already ends the call here, so repeated failures do not post the notification
    // again or clear the counts a second time.
    if (!self || !self->_gameweaveFlags.isGameweaveDashboardInOnlineMode) return;
    post(GWNSNotificationUserOffline);
    GameweaveUserOptions::setUnviewedChallengesCount(0);
    GameweaveUserOptions::setUnreadIMCount(0, 0, 0);
    GameweaveUserOptions::setPendingFriendsCount(0);
    GWAnnouncementService::clearLocalAnnouncements();
    GameweaveHost::shell().switchedToOfflineDashboard();
    // The flag changes last: observers of the notification and the shell still get true from
    // isDashboardInOnlineMode while the switch is running. Code called from here must not take
    // that answer for the new mode.
    self->_gameweaveFlags.isGameweaveDashboardInOnlineMode = false;
}

void GameweaveHooks::switchToOnlineDashboard() {
    GameweaveSession* self = GameweaveSession::sharedInstance();
    // Mirror of switchToOfflineDashboard, with the same guard against repeats and the flag again
    // set at the end. The counts and announcements cleared on going offline are not restored here.
    if (!self || self->_gameweaveFlags.isGameweaveDashboardInOnlineMode) return;
    post(GWNSNotificationUserOnline);
    GameweaveHost::shell().switchedToOnlineDashboard();
    // Comes after the shell has gone online, so the tabs in the background reload their lists in
    // the new mode.
    GameweaveHost::shell().reloadInactiveTabBars();
    self->_gameweaveFlags.isGameweaveDashboardInOnlineMode = true;
}

// Named notifications ------------------------------------------------------------------------------------------

void GameweaveNotifications::postDashboardOrientationChangedTo(int newOrientation, int oldOrientation) {
    post(GWNSNotificationDashboardOrientationChanged,
         Value::dict({{GWNSNotificationInfoNewOrientation, Value(newOrientation)},
                      {GWNSNotificationInfoOldOrientation, Value(oldOrientation)}}));
}
void GameweaveNotifications::postUnreadInviteCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadInviteCountChanged, GWNSNotificationInfoUnreadInviteCount, count);
}
void GameweaveNotifications::postUnreadPostCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadPostCountChanged, GWNSNotificationInfoUnreadPostCount, count);
}
void GameweaveNotifications::postUnreadIMCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadIMCountChanged, GWNSNotificationInfoUnreadIMCount, count);
}
void GameweaveNotifications::postUnreadInboxCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadInboxCountChanged, GWNSNotificationInfoUnreadInboxCount, count);
}
void GameweaveNotifications::postUnreadAnnouncementCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnreadAnnouncementCountChanged, GWNSNotificationInfoUnreadAnnouncementCount, count);
}
void GameweaveNotifications::postPendingFriendsCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationPendingFriendCountChanged, GWNSNotificationInfoPendingFriendCount, count);
}
void GameweaveNotifications::postUnviewedChallengeCountChangedTo(uint32_t count) {
    postCount(GWNSNotificationUnviewedChallengeCountChanged, GWNSNotificationInfoUnviewedChallengeCount, count);
}
void GameweaveNotifications::postFriendPresenceChanged(GWUser& user, const std::string& presence) {
    logLine("User: " + user.name() + ", Presence: " + presence);
    // The user travels twice: archived in the dictionary beside the presence text, and as a
    // retained reference to the live object, which stays valid as long as the notification does.
    // The add and remove friend notifications are built the same way.
    NotificationCenter::defaultCenter().post(Notification{GWNSNotificationFriendPresenceChanged, nullptr,
                                                          Value::dict({{"user", user.archive()}, {"presence", Value(presence)}}),
                                                          Ref<Object>(&user)});
}
void GameweaveNotifications::postUserChangedNotificationFromUser(const Ref<GWUser>& previous,
                                                                 const Ref<GWUser>& current) {
    // Stands in for a missing user on either side, so both keys are present and archive() is not
    // called on null. A first login with no previous user therefore carries the archived invalid
    // user as the previous one.
    const Ref<GWUser> nobody = GWUser::invalidUser();
    post(GWNSNotificationUserChanged, Value::dict({{GWNSNotificationInfoPreviousUser, (previous ? previous : nobody)->archive()},
                                                   {GWNSNotificationInfoCurrentUser, (current ? current : nobody)->archive()}}));
}
void GameweaveNotifications::postAddFriend(GWUser& user) {
    NotificationCenter::defaultCenter().post(Notification{GWNSNotificationAddFriend, nullptr,
                                                          Value::dict({{GWNSNotificationInfoFriend, user.archive()}}), Ref<Object>(&user)});
}
void GameweaveNotifications::postRemoveFriend(GWUser& user) {
    NotificationCenter::defaultCenter().post(Notification{GWNSNotificationRemoveFriend, nullptr,
                                                          Value::dict({{GWNSNotificationInfoFriend, user.archive()}}), Ref<Object>(&user)});
}

}  // namespace gw
