/*
 * Maps a user's follow state to an image and visibility; the hidden branch also drops the image,
 * so no old mark stays loaded.
 */
#include "sdk/ui/widgets/GWUserRelationshipIndicator.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/services/GWUser.h"

namespace gw {

void GWUserRelationshipIndicator::setUser(const GWUser* user) {
    setHidden(false);
    if (user && user->followedByLocalUser()) {
        setImage(GWImageLoader::loadImage("GWFriendshipIndicatorFollowedByLocalUser.png"));
    } else {
        setImage(nullptr);
        setHidden(true);
    }
}

}  // namespace gw
