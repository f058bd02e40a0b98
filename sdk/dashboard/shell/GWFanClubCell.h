#pragma once
// A menu row ("FanClub"): icon, title and badge, with what a tap does: open a page by its loader name,
// or run an operation of the menu's page (which may answer a page to push: the inbox's rows do; the
// fan club's run and answer none). The fan club and the inbox menu are made of these. 50 points
// high. Main thread only.

#include <functional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/widgets/GWBadgeView.h"

namespace gw {

class GWFanClubCell : public GWTableCellHelper {
public:
    // Answers the page to push, or null when the operation did what it does itself.
    using CreateSelector = std::function<Ref<ViewController>()>;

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
