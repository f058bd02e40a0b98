#pragma once
// The plain header over a list ("PlainTableHeader"): a prompt on a light strip, 60 points high and the
// table's width. Pages put their prompt into `headerLabel` when the header is made. Its layout
// connects `headerLabel` and `bgView`; made by class it builds them.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {

class GWPlainTableHeaderController : public GWViewController, public GWTableControllerHeader {
public:
    Label* headerLabel() { view(); return mHeaderLabel.get(); }
    ImageView* bgView() { view(); return mBgView.get(); }

    // The strip takes the table's width and 60 points.
    void resizeView(View* tableView) override;
    bool connectOutlet(const std::string& name, Object* object) override;
    void loadView() override;
    void viewDidLoad() override;

private:
    Ref<Label> mHeaderLabel;
    Ref<ImageView> mBgView;
};

}  // namespace gw
