#pragma once
// The small mark beside a player in lists: shown with the "followed" image when the local player
// follows that player, hidden otherwise. Main thread only.

#include "platform/ui/ImageView.h"

namespace gw {

class GWUser;

class GWUserRelationshipIndicator : public ImageView {
public:
    using ImageView::ImageView;

    // Shows the mark for `user` (null hides it). The user is not kept.
    void setUser(const GWUser* user);
    std::string className() const override { return "GWUserRelationshipIndicator"; }
};

}  // namespace gw
