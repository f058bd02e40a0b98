#pragma once
// What the game's pages ask of the dashboard around them: closing the dashboard (the facade's
// dismissDashboard), a player's profile page (the social area's profile page, pushed on the asking
// page's stack), and the picture of a player. Tests install recorders. Main thread only.

#include <functional>

#include "platform/ui/ViewController.h"

namespace gw {

class GWImageView;
class GWUser;

class GWGamePageLinks {
public:
    struct Links {
        std::function<void()> dismissDashboard;
        std::function<void(GWUser*)> showProfileForUser;
    };
    // Replaces the answers; an empty function keeps the built-in one.
    static void install(Links links);

    static void dismissDashboard();
    // Pushes `user`'s profile on the navigation stack of `from` (nothing without one).
    static void showProfileForUser(GWUser* user);

    // The player's picture in `view`: the local player's or another player's default, then the
    // picture at the player's address when there is one. Null `user` shows the other-player default.
    static void useProfilePictureFromUser(GWImageView* view, const GWUser* user);
    // Whether `userId` names the player signed in on this device.
    static bool isLocalUserId(const std::string& userId);
};

}  // namespace gw
