/*
 * Sets up an icon and its surrounding frame for invitations; either pointer may be null, and that
 * half is then skipped.
 */
#include "sdk/dashboard/invites/GWInviteIcon.h"

#include "platform/ui/ImageView.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

void dressInviteIcon(GWImageView* icon, ImageView* frame) {
    if (frame) {
        Ref<Picture> picture = GWImageLoader::loadImage("GWInviteIconFrame.png");
        // A picture that fails to load clears the frame's image.
        frame->setImage(picture ? picture->stretchable(21, 19) : nullptr);
    }
    if (icon) {
        icon->setUnframed(true);
        icon->setDefaultImage(GWImageLoader::loadImage("GWDefaultInviteIcon.png"));
        icon->shouldScaleImageToFillRect = false;
    }
}

}  // namespace gw
