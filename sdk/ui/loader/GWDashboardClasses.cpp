/*
 * Fills the class registry with the factories behind the names that layouts and the controller
 * loader use. One function does it all under a once flag, and the loader and the layout reader
 * call it before they look a name up, so neither depends on start-up order. Most entries pair a
 * type with its own name through registerDashboardClass; the few that need constructor arguments
 * or a factory function register a lambda of their own.
 */
#include "sdk/ui/loader/GWDashboardClasses.h"

#include <mutex>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/ViewClasses.h"
#include "sdk/ui/loader/GWLayoutBanner.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWLoadingController.h"
#include "sdk/ui/navigation/GWServerMaintenanceNoticeController.h"
#include "sdk/ui/tabbar/GWSegmentedView.h"
#include "sdk/ui/tables/GWTableCellBackgroundView.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/ui/tables/GWTableView.h"
#include "sdk/ui/widgets/GWBadgeButton.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "sdk/ui/widgets/GWContentFrameView.h"
#include "sdk/ui/widgets/GWDefaultButton.h"
#include "sdk/ui/widgets/GWDefaultTextField.h"
#include "sdk/ui/widgets/GWImageView.h"
#include "sdk/ui/widgets/GWIntroPatternedGradientView.h"
#include "sdk/ui/widgets/GWPatternedGradientView.h"
#include "sdk/ui/widgets/GWSelectUserWidget.h"
#include "sdk/ui/widgets/GWSmallControls.h"
#include "sdk/ui/widgets/GWTextViews.h"
#include "sdk/ui/widgets/GWUserCell.h"
#include "sdk/ui/widgets/GWUserRelationshipIndicator.h"

namespace gw {

void registerDashboardClasses() {
    // Concurrent first callers wait until the lambda is done, so none goes on with a half-filled
    // registry. If the lambda throws, the flag stays unset and the next call runs it again.
    static std::once_flag once;
    std::call_once(once, [] {
        registerViewClasses();
        // TableViewCell is built here with a style and a reuse identifier, which the
        // default-constructing template cannot pass. The identifier starts empty; a layout can set
        // it with "reuseIdentifier".
        ClassRegistry::registerClass("TableViewCell", [] {
            return Ref<Object>(make<TableViewCell>(TableViewCell::Style::Default, ""));
        });
        // This name stands for no class of its own: it gives a TableView in the grouped style,
        // with a default frame until the layout's "frame" is applied.
        ClassRegistry::registerClass("GroupedTableView", [] {
            return Ref<Object>(make<TableView>(Rect(), TableView::Style::Grouped));
        });
        registerBannerLayoutClasses();
        // The string is not derived from the type, so both must be changed together; a wrong
        // string compiles and shows up when a lookup fails. The loader forms such names itself:
        // prefix "GW", "DeadEndError" and "Controller" give this one.
        registerDashboardClass<GWDeadEndErrorController>("GWDeadEndErrorController");
        registerDashboardClass<GWLoadingController>("GWLoadingController");
        registerDashboardClass<GWServerMaintenanceNoticeController>("GWServerMaintenanceNoticeController");
        registerDashboardClass<GWTableCellHelper>("GWTableCellHelper");
        registerDashboardClass<GWTabbedPageHeaderController>("GWTabbedPageHeaderController");
        // With the default prefix, getViewClass("Segmented") finds this entry, as "GW" +
        // "Segmented" + "View".
        registerDashboardClass<GWSegmentedView>("GWSegmentedView");
        registerDashboardClass<GWTableCellHelperActionCell>("GWTableCellHelperActionCell");
        registerDashboardClass<GWTableCellBackgroundView>("GWTableCellBackgroundView");
        registerDashboardClass<GWTableView>("GWTableView");
        registerDashboardClass<GWTableSequenceControllerLoadMoreCell>("GWTableSequenceControllerLoadMoreCell");
        registerDashboardClass<GWPatternedGradientView>("GWPatternedGradientView");
        registerDashboardClass<GWImageView>("GWImageView");
        registerDashboardClass<GWButtonPanelPatternedGradientView>("GWButtonPanelPatternedGradientView");
        registerDashboardClass<GWProfilePatternedGradientView>("GWProfilePatternedGradientView");
        registerDashboardClass<GWUnframedIntroPatternedGradientView>("GWUnframedIntroPatternedGradientView");
        registerDashboardClass<GWIntroPatternedGradientView>("GWIntroPatternedGradientView");
        registerDashboardClass<GWContentFrameView>("GWContentFrameView");
        registerDashboardClass<GWRoundedRectView>("GWRoundedRectView");
        registerDashboardClass<GWToggleControl>("GWToggleControl");
        registerDashboardClass<GWTouchReceiverView>("GWTouchReceiverView");
        registerDashboardClass<GWSelectUserWidget>("GWSelectUserWidget");
        // With the default prefix, loadCell("User") ends at this entry when no layout gives the
        // cell.
        registerDashboardClass<GWUserCell>("GWUserCell");
        registerDashboardClass<GWSelectableUserCell>("GWSelectableUserCell");
        registerDashboardClass<GWUserRelationshipIndicator>("GWUserRelationshipIndicator");
        registerDashboardClass<GWTextView>("GWTextView");
        registerDashboardClass<GWExpandableSinglelineTextField>("GWExpandableSinglelineTextField");
        registerDashboardClass<GWMultilineTextField>("GWMultilineTextField");
        registerDashboardClass<GWDefaultTextView>("GWDefaultTextView");
        registerDashboardClass<GWDefaultButton>("GWDefaultButton");
        registerDashboardClass<GWBadgeButton>("GWBadgeButton");
        // Both badge names lead to GWBadgeView; the factory function called picks the variant,
        // which is why a lambda replaces the template.
        ClassRegistry::registerClass("GWRedBadgeView", [] { return Ref<Object>(GWBadgeView::redBadge()); });
        ClassRegistry::registerClass("GWGreenBadgeView", [] { return Ref<Object>(GWBadgeView::greenBadge()); });
        registerDashboardClass<GWDefaultTextField>("GWDefaultTextField");
        registerDashboardClass<GWTextButton>("GWTextButton");
        registerDashboardClass<GWGreyButton>("GWGreyButton");
        registerDashboardClass<GWGreenButton>("GWGreenButton");
        registerDashboardClass<GWGreenBorderedButton>("GWGreenBorderedButton");
        registerDashboardClass<GWRedBorderedButton>("GWRedBorderedButton");
        registerDashboardClass<GWGreyBorderedButton>("GWGreyBorderedButton");
        registerDashboardClass<GWBevelButton>("GWBevelButton");
        registerDashboardClass<GWShadowedGreenButton>("GWShadowedGreenButton");
        registerDashboardClass<GWShadowedGreyButton>("GWShadowedGreyButton");
    });
}

}  // namespace gw
