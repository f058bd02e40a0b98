#pragma once
// A player's picture in an image view: the local player's or another player's default until the
// player's own picture has downloaded, with the social network's mark when it comes from Plaza.

namespace gw {

class GWImageView;
class GWUser;

// Shows `user`'s picture in `view` (null user: the other-player default and no address). `plazaOverlay`
// false leaves the social network's mark off whatever the picture's source.
void useProfilePictureFromUser(GWImageView* view, GWUser* user, bool plazaOverlay = true);

}  // namespace gw
