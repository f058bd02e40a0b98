#pragma once
// A button from a layout that keeps a badge (its outlet `badgeView`) at the offset the layout gave it:
// the badge stands beside the button in the same superview, just above it, so the button does not clip
// it, and moves with the button.

#include "platform/ui/Button.h"
#include "sdk/ui/loader/GWLayoutOwner.h"
#include "sdk/ui/widgets/GWBadgeView.h"

namespace gw {

class GWBadgeButton : public Button, public GWLayoutOwner, public GWLayoutDecodable {
public:
    using Button::Button;

    GWBadgeView* badgeView() const { return mBadgeView.get(); }
    void setBadgeNumber(int number);
    int badgeNumber() const;
    // The badge's origin less the button's, as laid out; known once awake.
    Point badgeOffset() const { return mBadgeOffset; }

    bool connectOutlet(const std::string& name, Object* object) override;
    // Records the offset and places the badge.
    void awakeFromLayout() override;
    void setFrame(const Rect& frame) override;
    void setCenter(Point center) override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void positionBadge();

    Ref<GWBadgeView> mBadgeView;
    Point mBadgeOffset;
    bool mAwaken = false;
};

}  // namespace gw
