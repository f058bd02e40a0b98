/*
 * Stacks a picture over a centred score and fills both from a player. The constructor builds
 * working views, a layout may then swap in its own through connectOutlet, and awakeFromLayout
 * turns the picture that ended up in use.
 */
#include "sdk/dashboard/shell/GWProfileComparisonUser.h"

#include <cstdio>

#include "sdk/dashboard/shell/GWProfilePicture.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

GWProfileComparisonUser::GWProfileComparisonUser(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    mAvatar = make<GWImageView>(Rect(6, 4, 48, 48));
    addSubview(mAvatar);
    mScore = make<Label>(Rect(0, 56, frame.width(), 20));
    mScore->setBackgroundColor(Color::clear());
    mScore->setTextAlignment(TextAlignment::Center);
    mScore->setFont(Font::boldSystem(12));
    addSubview(mScore);
    turnForLandscape();
}

GWUser* GWProfileComparisonUser::user() const { return dynamic_cast<GWUser*>(mUser.get()); }

void GWProfileComparisonUser::setUser(const Ref<GWUser>& user) {
    mUser = user;
    useProfilePictureFromUser(mAvatar.get(), user.get(), false);
    // Without a player the score reads "0".
    char points[16];
    std::snprintf(points, sizeof points, "%d", user ? static_cast<int>(user->gamerScore()) : 0);
    if (mScore) mScore->setText(points);
}

bool GWProfileComparisonUser::connectOutlet(const std::string& name, Object* object) {
    // The layout's views replace the ones made by class.
    auto replace = [this](auto& slot, Object* outlet) {
        View* previous = slot.get();
        if (!takeOutlet(slot, outlet)) return false;
        // Connecting the view already in the slot must not remove it, and a view that sits under
        // another parent is left alone.
        if (previous && previous != slot.get() && previous->superview() == this) previous->removeFromSuperview();
        return true;
    };
    if (name == "avatar") return replace(mAvatar, object);
    if (name == "score") return replace(mScore, object);
    return false;
}

// The constructor turned its own picture, which the layout may have replaced since.
void GWProfileComparisonUser::awakeFromLayout() { turnForLandscape(); }

void GWProfileComparisonUser::turnForLandscape() {
    if (mAvatar && GWDashboardHost::current().isInLandscapeMode())
        mAvatar->setTransform(AffineTransform{0, 1, -1, 0, 0, 0});
}

}  // namespace gw
