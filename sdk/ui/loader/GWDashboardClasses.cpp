#include "sdk/ui/loader/GWDashboardClasses.h"

#include <mutex>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/ViewClasses.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWLoadingController.h"
#include "sdk/ui/tabbar/GWSegmentedView.h"
#include "sdk/ui/tables/GWTableCellBackgroundView.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/ui/tables/GWTableView.h"
#include "sdk/ui/widgets/GWBadgeButton.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "sdk/ui/widgets/GWDefaultButton.h"
#include "sdk/ui/widgets/GWDefaultTextField.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/ui/widgets/GWPatternedGradientView.h"
#include "sdk/ui/widgets/GWSelectUserWidget.h"
#include "sdk/ui/widgets/GWSmallControls.h"
#include "sdk/ui/widgets/GWTextViews.h"
#include "sdk/ui/widgets/GWUserCell.h"
#include "sdk/ui/widgets/GWUserRelationshipIndicator.h"

namespace gw {
namespace {

template <typename T>
void add(const char* name) {
    ClassRegistry::registerClass(name, [] { return Ref<Object>(make<T>()); });
}

}  // namespace

void registerDashboardClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerViewClasses();
        ClassRegistry::registerClass("TableViewCell", [] {
            return Ref<Object>(make<TableViewCell>(TableViewCell::Style::Default, ""));
        });
        ClassRegistry::registerClass("GroupedTableView", [] {
            return Ref<Object>(make<TableView>(Rect(), TableView::Style::Grouped));
        });
        add<GWDeadEndErrorController>("GWDeadEndErrorController");
        add<GWLoadingController>("GWLoadingController");
        add<GWTableCellHelper>("GWTableCellHelper");
        add<GWTabbedPageHeaderController>("GWTabbedPageHeaderController");
        add<GWSegmentedView>("GWSegmentedView");
        add<GWTableCellHelperActionCell>("GWTableCellHelperActionCell");
        add<GWTableCellBackgroundView>("GWTableCellBackgroundView");
        add<GWTableView>("GWTableView");
        add<GWTableSequenceControllerLoadMoreCell>("GWTableSequenceControllerLoadMoreCell");
        add<GWPatternedGradientView>("GWPatternedGradientView");
        add<GWImageView>("GWImageView");
        add<GWButtonPanelPatternedGradientView>("GWButtonPanelPatternedGradientView");
        add<GWProfilePatternedGradientView>("GWProfilePatternedGradientView");
        add<GWUnframedIntroPatternedGradientView>("GWUnframedIntroPatternedGradientView");
        add<GWRoundedRectView>("GWRoundedRectView");
        add<GWToggleControl>("GWToggleControl");
        add<GWTouchReceiverView>("GWTouchReceiverView");
        add<GWSelectUserWidget>("GWSelectUserWidget");
        add<GWUserCell>("GWUserCell");
        add<GWSelectableUserCell>("GWSelectableUserCell");
        add<GWUserRelationshipIndicator>("GWUserRelationshipIndicator");
        add<GWTextView>("GWTextView");
        add<GWExpandableSinglelineTextField>("GWExpandableSinglelineTextField");
        add<GWMultilineTextField>("GWMultilineTextField");
        add<GWDefaultTextView>("GWDefaultTextView");
        add<GWDefaultButton>("GWDefaultButton");
        add<GWBadgeButton>("GWBadgeButton");
        ClassRegistry::registerClass("GWRedBadgeView", [] { return Ref<Object>(GWBadgeView::redBadge()); });
        ClassRegistry::registerClass("GWGreenBadgeView", [] { return Ref<Object>(GWBadgeView::greenBadge()); });
        add<GWDefaultTextField>("GWDefaultTextField");
        add<GWTextButton>("GWTextButton");
        add<GWGreyButton>("GWGreyButton");
        add<GWGreenButton>("GWGreenButton");
        add<GWGreenBorderedButton>("GWGreenBorderedButton");
        add<GWRedBorderedButton>("GWRedBorderedButton");
        add<GWGreyBorderedButton>("GWGreyBorderedButton");
        add<GWBevelButton>("GWBevelButton");
        add<GWShadowedGreenButton>("GWShadowedGreenButton");
        add<GWShadowedGreyButton>("GWShadowedGreyButton");
    });
}

}  // namespace gw
