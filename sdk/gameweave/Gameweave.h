#pragma once
// The Gameweave SDK as the game sees it: start it once, hand it the application's events, open the
// dashboard, stop it once. Everything else the SDK keeps to itself (its internal headers sit beside
// this one, by concern: GameweaveSession.h, GameweaveLogin.h, GameweaveUserOptions.h, GameweaveHooks.h,
// GameweaveNotifications.h, GameweaveDashboardLaunch.h, GameweaveAddOns.h, GameweaveImages.h).
//
// Main thread only. Callbacks the SDK delivers after shutdown are dropped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/GameweaveDelegate.h"
#include "sdk/gameweave/GameweaveSettings.h"

namespace gw {

class GWDelegatesContainer;
class GWUser;
class GameweaveAddOn;
class GameweaveDelegate;

class Gameweave {
public:
    static constexpr int32_t kVersionNumber = 9232010;
    static constexpr const char* kReleaseVersionString = "2.7.3";

    // Start-up and shutdown --------------------------------------------------------------------------------
    // Starts the SDK: services, options, settings, provider, poller, add-ons, then the first bootstrap.
    // `productKey` and `productSecret` sign every request (the "debug-override-key" and
    // "debug-override-secret" settings replace them); `delegates` (retained; null: an empty container)
    // carries the game's delegates. Called once per process before any other SDK call; a second call
    // while the SDK runs is refused (logged).
    static void initializeWithProductKey(const std::string& productKey, const std::string& productSecret,
                                         const std::string& displayName, const GameweaveSettingsDictionary& settings,
                                         GWDelegatesContainer* delegates);
    // Stops the SDK: pending requests are cancelled (none of their delegates runs), the services stop
    // and the instance goes. Without an instance it only logs the caller's error ("Attempting to
    // shutdown Gameweave when it has not been initialized. This is not allowed.").
    static void shutdown();
    // Between initializeWithProductKey and shutdown.
    static bool isRunning();
    // The last bootstrap succeeded and the game server is reachable.
    static bool isOnline();
    static int32_t versionNumber() { return kVersionNumber; }
    static std::string releaseVersionString() { return kReleaseVersionString; }
    // The game's delegate (the container's); null while the SDK is not running.
    static GameweaveDelegate* getDelegate();

    // Registers `addOn` (not owned; it lives for the process) before the SDK starts; the SDK then tells
    // it of start-up, shutdown, logins, logouts and push notifications, in registration order.
    static void registerAddOn(GameweaveAddOn* addOn);

    // Application hooks ----------------------------------------------------------------------------------------
    static void applicationWillResignActive();
    static void applicationDidBecomeActive();
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    static void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& deviceToken);
    static void applicationDidFailToRegisterForRemoteNotifications() {}
    // A push about a challenge ("notification_type" "challenge", "resource_id" its id) opens it; any
    // other is offered to the add-ons, and their answer is returned.
    static bool respondToApplicationLaunchOptions(const Value& launchOptions);
    static bool applicationDidReceiveRemoteNotification(const Value& payload);

    // The dashboard --------------------------------------------------------------------------------------------
    // Opening it, on the page each call names. `delegate` (not retained; null: the container's) hears
    // the appear and disappear callbacks of this launch. A player who has not approved gets the
    // approval screen (the dashboard follows approval); one who never logged in gets the login flow,
    // or the "No Gameweave Account" alert while offline — unless offline leaderboards exist.
    static void launchDashboard();
    static void launchDashboardWithDelegate(GameweaveDelegate* delegate);
    static void launchDashboardWithListLeaderboardsPage();
    static void launchDashboardWithHighscorePage(const std::string& leaderboardId);
    static void launchDashboardWithAchievementsPage();
    static void launchDashboardWithChallengesPage();
    static void launchDashboardWithWhosPlayingPage();
    static void launchDashboardWithFindFriendsPage();
    static void launchDashboardWithForumsPage();  // only while user-generated content is allowed
    static void launchDashboardWithSwitchUserPage();
    // Sending invitations of the definition `inviteId` from "MyWeave"; of the game's primary one from
    // "GameProfile".
    static void launchDashboardWithSpecificInvite(const std::string& inviteId);
    static void launchDashboardWithInvitePage();
    // The chat rooms of this game and its developer, or the network's global rooms, on the game's tab.
    static void launchDashboardWithListGameChatRoomsPage();
    static void launchDashboardWithListGlobalChatRoomsPage();
    // A conversation with `user` (retained by the page; null opens a page that says it could not start)
    // on the "MyWeave" tab, its message box holding `initialText`.
    static void launchDashboardWithIMToUser(GWUser* user, const std::string& initialText);
    // The "Games" tab with the description page of game `applicationId` on top (placement
    // "directDashboardLaunch"); the tab alone when the description page is not in the program.
    static void launchDashboardWithiPurchasePage(const std::string& applicationId);
    // Slides the dashboard out; destroyed when the slide ends. Only while it is full screen.
    static void dismissDashboard();
    // The dashboard's orientation: 1 portrait, 2 upside down, 3 and 4 landscape, stored as given. On a
    // large screen an open dashboard turns to it (a quarter turn in 0.4 s, a half turn in 0.8 s) and
    // GWNSNotificationDashboardOrientationChanged is posted; a phone's open dashboard keeps its
    // orientation and ignores the call; a closed dashboard takes the orientation for its next
    // opening, and nobody is told. Nothing without an instance.
    static void setDashboardOrientation(int orientation);

    Gameweave() = delete;
};

}  // namespace gw
