#pragma once
// The invitation's icon as the invite-type header and the completion page show it: a frame picture
// that stretches with caps 21 (left) and 19 (top) around an unframed icon whose default is
// "GWDefaultInviteIcon.png" and which is not scaled to fill.

namespace gw {

class GWImageView;
class ImageView;

void dressInviteIcon(GWImageView* icon, ImageView* frame);

}  // namespace gw
