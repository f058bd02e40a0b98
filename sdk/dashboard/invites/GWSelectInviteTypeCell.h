#pragma once
// A row of the invite-type page ("SelectInviteType" cell): the source's icon and title ("Weave
// Friends", "Contacts"), how many people of it are chosen, and the page operation the row runs.
// Views are made in code. Main thread only.

#include <functional>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/tables/GWTableCellHelper.h"

namespace gw {

class GWSelectInviteTypeCell : public GWTableCellHelper {
public:
    GWSelectInviteTypeCell();
    bool hasConstantHeight() const override { return true; }

    ImageView* iconView() const { return mIconView.get(); }
    Label* titleLabel() const { return mTitleLabel.get(); }
    Label* amountSelectedLabel() const { return mAmountSelectedLabel.get(); }
    // What a tap on the row does.
    const std::function<void()>& createControllerSelector() const { return mCreate; }
    void setCreateControllerSelector(std::function<void()> create) { mCreate = std::move(create); }
    std::string className() const override { return "GWSelectInviteTypeCell"; }

private:
    Ref<ImageView> mIconView;
    Ref<Label> mTitleLabel, mAmountSelectedLabel;
    std::function<void()> mCreate;
};

}  // namespace gw
