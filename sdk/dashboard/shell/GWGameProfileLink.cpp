/*
 * Keeps one process-wide function that shows a game's profile and runs it on request.
 */
#include "sdk/dashboard/shell/GWGameProfileLink.h"

namespace gw {

namespace {

// A function-local static is built on first use, so install can run during static initialisation.
GWGameProfileLink::Show& installedGameProfileLink() {
    static GWGameProfileLink::Show show;
    return show;
}

}  // namespace

void GWGameProfileLink::install(Show show) { installedGameProfileLink() = std::move(show); }

bool GWGameProfileLink::showGameProfile(const std::string& clientApplicationId, GWUser* compareToUser) {
    const Show& show = installedGameProfileLink();
    if (!show) return false;
    show(clientApplicationId, compareToUser);
    return true;
}

}  // namespace gw
