#include "sdk/dashboard/discovery/GWGameDiscoveryController.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "sdk/dashboard/shell/GWFramedContentWrapperView.h"
#include "sdk/services/social/GWGameDiscoveryService.h"
#include "sdk/ui/tables/GWTableCellBackgroundView.h"

namespace gw {
namespace {

Ref<View> patterned(const Rect& frame, const std::string& image) {
    auto view = make<GWTableCellBackgroundView>(frame, image, GWTableCellBackgroundView::Square);
    view->setTileImage(true);
    view->setAutoresizingMask(FlexibleWidth);
    return view;
}

}  // namespace

GWGameDiscoveryController::GWGameDiscoveryController() { setTargetDiscoveryPageName(""); }

void GWGameDiscoveryController::viewWillAppear(bool animated) {
    GWPlayedGameController::viewWillAppear(animated);
    setScope(2);
    setTargetDiscoveryPageName("");
}

void GWGameDiscoveryController::doIndexActionWithPage(int, const GWDelegate& success, const GWDelegate& failure) {
    GWGameDiscoveryService::getGameDiscoveryCategoriesOnSuccess(success, failure);
}

std::string GWGameDiscoveryController::getNoDataFoundMessage() {
    return "No game categories were found. This is probably an error.";
}

void GWGameDiscoveryController::_createAndDisplayTableHeader() {
    GWPlayedGameController::_createAndDisplayTableHeader();
    // The footer and the empty-list message share the table's footer slot. The footer goes only under a
    // list with rows: put under an empty one, it would take the place of the message, and an empty or
    // failed list would no longer say so. The empty-list view is let go first, as the base lets it go
    // after this hook by clearing the footer slot, which would take the new footer with it (the footer
    // would vanish once a list that had been empty got rows).
    if (!mSections || mSections->empty() || !mMyTableView) return;
    removeEmptyDataSetView();
    mMyTableView->setTableFooterView(makeFooter());
}

Ref<View> GWGameDiscoveryController::makeFooter() {
    View* page = view();
    if (auto* wrapper = dynamic_cast<GWFramedContentWrapperView*>(page)) page = wrapper->wrappedView();
    const double width = page ? page->bounds().width() : 320;
    Ref<View> footer = patterned(Rect(0, 0, width, kFooterHeight), "GWGameDiscoveryGreyBG.png");
    footer->addSubview(patterned(Rect(0, 0, width, 1), "GWGameDiscoveryDividerTop.png"));
    footer->addSubview(patterned(Rect(0, kFooterHeight - 1, width, 1), "GWGameDiscoveryDividerBottom.png"));
    auto label = make<Label>(Rect(0, 0, width, kFooterHeight));
    label->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::boldSystem(14));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(10);
    label->setTextColor(Color::white(1));
    label->setShadowColor(Color::black());
    label->setShadowOffset(Point{0, -1});
    label->setTextAlignment(TextAlignment::Center);
    label->setText("Find even more games at www.gameweave.com");
    footer->addSubview(label);
    return footer;
}

}  // namespace gw
