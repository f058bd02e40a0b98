#pragma once
// A row of the fan club ("FanClub"): icon, title and badge, with what a tap does: open a page by its
// loader name, or run one of the fan club's own operations. 50 points high. Main thread only.

#include <functional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWBadgeView.h"

namespace gw {

class GWFanClubCell : public GWTableCellHelper {
public:
    using CreateSelector = std::function<void()>;

    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    bool hasConstantHeight() const override { return true; }
    void layoutSubviews() override;

    ImageView* iconView() const { return mIconView.get(); }
    Label* titleLabel() const { return mTitleLabel.get(); }
    GWBadgeView* badgeView() const { return mBadgeView.get(); }
    // The loader name of the page the row opens ("" when it runs an operation).
    const std::string& controllerName() const { return mControllerName; }
    void setControllerName(std::string name) { mControllerName = std::move(name); }
    // The operation the row runs instead (empty when it opens a page).
    const CreateSelector& createControllerSelector() const { return mCreateControllerSelector; }
    void setCreateControllerSelector(CreateSelector selector) { mCreateControllerSelector = std::move(selector); }
    std::string className() const override { return "GWFanClubCell"; }

private:
    Ref<ImageView> mIconView;
    Ref<Label> mTitleLabel;
    Ref<GWBadgeView> mBadgeView;
    std::string mControllerName;
    CreateSelector mCreateControllerSelector;
};

}  // namespace gw
