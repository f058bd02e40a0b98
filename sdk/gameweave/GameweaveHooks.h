#pragma once
// What the facade does for the layers below it and for the application's events: reachability,
// push payloads and the badge, the error screens, the pages of a request refused with 430, the
// question whether a social notification may be posted, and the online and offline dashboards.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

class GWActionRequest;
class GWSocialNotification;
class NavigationController;
class ViewController;

class GameweaveHooks {
public:
    static void gameServerReachabilityChanged(bool reachable);
    // The challenge id of a push `payload` whose "notification_type" is "challenge"; nothing otherwise.
    static std::optional<std::string> getChallengeIdIfExist(const Value& payload);
    static void updateApplicationBadge();

    static void displayErrorMessage(const std::string& message);
    static void displayErrorMessageAndOfflineButton(const std::string& message);
    static void displayServerMaintenanceNotice(const std::vector<uint8_t>& replyBody);
    static void displayUpgradeRequiredErrorMessage(const std::vector<uint8_t>& replyBody);
    // Whether `nav` shows (or is about to show) a dead-end error page, or the player left its offline
    // page onto the page on top while the server has not answered since (GWNavigationController).
    static bool isShowingErrorScreenInNavController(NavigationController* nav);
    // Pushes `controller` onto `nav` 0.1 s from now, unless error screens are not allowed or `nav`
    // shows or awaits one already (a second error in a row is dropped).
    static void displayErrorMessageInNavController(const Ref<ViewController>& controller, NavigationController* nav);
    // A 430 reply: the credential pages the reply asks for (Twitter first, then Plaza), over the game;
    // the last one sends `request` again once the player has answered. Without a page to show the
    // request is given up.
    static void launchGetExtendedCredentialsFlowForRequest(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                                           Object* noticeUserData);
    // Asks the player whether `notification` may be posted to the networks `credentialTypes` names
    // ("plazaconnect", "twitter"): the page "SocialNotification" with one icon a network, over the
    // bare game. The page posts the notification on consent. Without such a page nothing is posted
    // (logged).
    static void launchRequestUserPermissionForSocialNotification(GWSocialNotification* notification,
                                                                 const std::vector<std::string>& credentialTypes);

    static void switchToOnlineDashboard();
    static void switchToOfflineDashboard();
    static bool isDashboardInOnlineMode();

    GameweaveHooks() = delete;
};

}  // namespace gw
