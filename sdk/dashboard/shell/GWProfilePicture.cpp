/*
 * Sets an image view's default picture first, then the mark and the address of the player's own
 * picture.
 */
#include "sdk/dashboard/shell/GWProfilePicture.h"

#include "sdk/services/GWUser.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

void useProfilePictureFromUser(GWImageView* view, GWUser* user, bool plazaOverlay) {
    if (!view) return;
    if (!user) {
        view->useOtherPlayerProfilePictureDefault();
        view->setImageUrl("");
        return;
    }
    if (user->isLocalUser()) {
        view->useLocalPlayerProfilePictureDefault();
    } else {
        view->useOtherPlayerProfilePictureDefault();
    }
    // Set for both answers, so a mark left from an earlier player is cleared.
    view->setUsePlazaOverlay(plazaOverlay && user->usesPlazaProfilePicture());
    view->setImageUrl(user->profilePictureUrl());
}

}  // namespace gw
