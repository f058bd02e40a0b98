#pragma once
// The default header row of a list ("DefaultLeading"): a text area (`headerContainerView` holding
// `headerLabel`) between an optional left icon and up to two right icons. Showing or hiding an icon
// gives the text area the room that is left (10 points from each icon). A tap on the left icon goes
// to the target and operation the page set. Its layout connects the five outlets; made by class it
// builds them.

#include <functional>

#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWImageView.h"

namespace gw {

class GWUser;

class GWDefaultLeadingCell : public GWTableCellHelper {
public:
    GWDefaultLeadingCell();

    Label* headerLabel() const { return mHeaderLabel.get(); }
    View* headerContainerView() const { return mHeaderContainerView.get(); }
    GWImageView* leftIconView() const { return mLeftIconView.get(); }
    GWImageView* rightIconView() const { return mRightIconView.get(); }
    GWImageView* secondFromRightIconView() const { return mSecondFromRightIconView.get(); }

    void enableLeftIconView();
    // Shows the left icon with the bundle image `defaultImage` until `url` has downloaded.
    void enableLeftIconViewWithImageUrl(const std::string& url, const std::string& defaultImage);
    void enableRightIconView() { enableRightAlignedView(mRightIconView.get()); }
    void enableSecondFromRightIconView() { enableRightAlignedView(mSecondFromRightIconView.get()); }
    void enableBothRightIconViews();
    void disableRightIconView() { disableRightAlignedView(mRightIconView.get()); }
    void disableSecondFromRightIconView() { disableRightAlignedView(mSecondFromRightIconView.get()); }
    void disableBothRightIconViews();
    // The local player's picture at the right; with another player `user`, theirs at the right and
    // the local player's beside it.
    void populateRightIconsAsComparison(GWUser* user);

    // Where a tap on the left icon goes (not retained: the page outlives its cells' taps).
    void setCallbackTarget(std::function<void()> onLeftIcon) { mLeftIconCallback = std::move(onLeftIcon); }
    void onClickedLeftIcon();
    void onClickedRightIcon() {}
    void onClickedSecondFromRightIcon() {}

    bool connectOutlet(const std::string& name, Object* object) override;
    Control::Action actionNamed(const std::string& name) override;
    void awakeFromLayout() override;

private:
    void enableRightAlignedView(View* icon);
    void disableRightAlignedView(View* icon);
    void showLocalPlayerPicture(GWImageView* icon);

    Ref<Label> mHeaderLabel;
    Ref<View> mHeaderContainerView;
    Ref<GWImageView> mLeftIconView, mRightIconView, mSecondFromRightIconView;
    std::function<void()> mLeftIconCallback;
};

}  // namespace gw
