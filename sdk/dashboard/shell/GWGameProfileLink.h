#pragma once
// How the pages beneath the game's area (a chat message's game, a played game) show a game's profile
// page: the game's area installs its page's own way (GWGameProfileController's
// showGameProfileWithClientApplicationId) when its classes are registered. Main thread only.

#include <functional>
#include <string>

namespace gw {

class GWUser;

class GWGameProfileLink {
public:
    // Pushes the profile of game `clientApplicationId` on the active navigation controller, compared
    // with `compareToUser` (may be null) when that is another player.
    using Show = std::function<void(const std::string& clientApplicationId, GWUser* compareToUser)>;
    static void install(Show show);
    // False (nothing shown) when no game area is built in.
    static bool showGameProfile(const std::string& clientApplicationId, GWUser* compareToUser);
};

}  // namespace gw
