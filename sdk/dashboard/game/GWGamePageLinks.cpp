/*
 * Sends each request to the installed function when there is one and to the SDK's own page or call
 * otherwise, and picks a player's default picture by comparing ids.
 */
#include "sdk/dashboard/game/GWGamePageLinks.h"

#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {
namespace {

// Built on first use, so it is ready whenever install or a request comes first.
GWGamePageLinks::Links& links() {
    static GWGamePageLinks::Links installed;
    return installed;
}

}  // namespace

void GWGamePageLinks::install(Links l) { links() = std::move(l); }

void GWGamePageLinks::dismissDashboard() {
    if (links().dismissDashboard) return links().dismissDashboard();
    Gameweave::dismissDashboard();
}

void GWGamePageLinks::showProfileForUser(GWUser* user) {
    if (!user) return;
    if (links().showProfileForUser) return links().showProfileForUser(user);
    GWProfileController::showProfileForUser(user);
}

void GWGamePageLinks::useProfilePictureFromUser(GWImageView* view, const GWUser* user) {
    if (!view) return;
    if (user && isLocalUserId(user->userId()))
        view->useLocalPlayerProfilePictureDefault();
    else
        view->useOtherPlayerProfilePictureDefault();
    view->setImageUrl(user ? user->profilePictureUrl() : std::string());
}

bool GWGamePageLinks::isLocalUserId(const std::string& userId) {
    // Without the empty test, a user with no id would pass for the local player whenever the
    // stored id is empty too.
    return !userId.empty() && userId == GameweaveUserOptions::lastLoggedInUserId();
}

}  // namespace gw
