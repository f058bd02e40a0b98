#pragma once
// The pages of other areas that this area's lists open: a game's description for buying it
// ("ApplicationDescription", made by loader name with the setters "resourceId" and
// "appBannerPlacement"; null when no page of that name is built into the program), and a game's
// profile compared with a player, shown the way the game's pages install (registerGamePageClasses).

#include <functional>
#include <string>

#include "platform/ui/ViewController.h"

namespace gw {

class GWUser;

class GWDiscoveryPageLinks {
public:
    // Shows the profile of the game `clientApplicationId` on the dashboard's stack, compared with
    // `compareToUser` (null, or the local player: not compared).
    using GameProfileShower = std::function<void(const std::string& clientApplicationId, GWUser* compareToUser)>;
    static void installGameProfileShower(GameProfileShower shower);
    // False when no way is installed.
    static bool showGameProfile(const std::string& clientApplicationId, GWUser* compareToUser);
    static Ref<ViewController> applicationDescription(const std::string& applicationId, const std::string& placement);
};

}  // namespace gw
