/*
 * Builds the segment style of GWTabBar and a page header holding one, and turns a picked segment
 * into a call on the page. The look and the fixed height are applied at construction and again
 * after layout decoding. The header is its bar's delegate: a tap arrives as a segment name, is
 * looked up in the selector map and runs on the callback target. Until a target is set, taps
 * select a segment but call nothing.
 */
#include "sdk/ui/tabbar/GWSegmentedView.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

double GWSegmentedView::segmentedViewHeight() { return GWDashboardHost::current().isLargeScreen() ? 40 : 33; }

GWSegmentedView::GWSegmentedView(const Rect& frame) : GWTabBar(frame) { setupDefaults(); }

void GWSegmentedView::awakeFromLayout() { setupDefaults(); }

void GWSegmentedView::setupDefaults() {
    style = 1;
    activeTextColor = inactiveTextColor = Color::white(98 / 255.0);
    setBackgroundImage(nullptr);
    Rect f = this->frame();
    setFrame(Rect(f.x(), f.y(), f.width(), segmentedViewHeight()));
    std::string variant = GWDashboardHost::current().isLargeScreen() ? "IPad" : "";
    Ref<Picture> inactive = GWImageLoader::loadImage("GWTabBarOverlappingSegment" + variant + ".png");
    Ref<Picture> active = GWImageLoader::loadImage("GWTabBarOverlappingSegmentActive" + variant + ".png");
    inactiveItemBackgroundImage = inactive ? inactive->stretchable(27, 0) : nullptr;
    activeItemBackgroundImage = active ? active->stretchable(27, 0) : nullptr;
    dividerImage = nullptr;
    leftPadding = -1;
    rightPadding = -3;
    overlap = -1;
    textAlignment = TextAlignment::Center;
    labelPadding = Rect(31, 1, 0, 0);
    badgeOffset = {-10, 2};
}

GWTabbedPageHeaderController::~GWTabbedPageHeaderController() {
    mCallbackTarget = nullptr;
    // The bar is reference-counted and its delegate pointer is not, so a bar that outlives the
    // header must lose the pointer here.
    if (mTabBar) mTabBar->delegate = nullptr;
}

GWTabBar* GWTabbedPageHeaderController::tabBar() {
    // Asking for the view runs loadView on first use, and that creates mTabBar.
    view();
    return mTabBar.get();
}

void GWTabbedPageHeaderController::loadView() {
    auto header = make<View>(Rect(0, 0, 320, GWSegmentedView::segmentedViewHeight() + 6));
    header->setBackgroundColor(Color::clear());
    // Height 0 is enough, as the constructor sets the real one: 33 on a small screen, leaving 3
    // points above and below in a 39-point header.
    mTabBar = make<GWSegmentedView>(Rect(0, 3, 320, 0));
    mTabBar->setAutoresizingMask(FlexibleWidth);
    mTabBar->delegate = this;
    header->addSubview(mTabBar);
    setView(header);
}

void GWTabbedPageHeaderController::addTab(const std::string& name, Selector selector) {
    GWTabBar* bar = tabBar();
    mTabCallbacks[name] = std::move(selector);
    bar->addSegmentNamed(name, nullptr, nullptr, nullptr);
    bar->setNeedsLayout();
    if (bar->items().size() == 1) showTab(name);
}

void GWTabbedPageHeaderController::showTab(const std::string& name) { tabBar()->showTabNamed(name, false, false); }

void GWTabbedPageHeaderController::setBadgeValue(int value, const std::string& tabName) {
    tabBar()->setBadgeValue(value, tabName);
}

void GWTabbedPageHeaderController::tabBarDidSelectTabNamed(GWTabBar&, const std::string& name) {
    auto it = mTabCallbacks.find(name);
    if (it == mTabCallbacks.end() || !it->second || !mCallbackTarget) return;
    Ref<Object> target(mCallbackTarget);  // the page may close on the callback
    // Copied because the callback may release this header, and the map entry with it, while the
    // selector is still running.
    Selector selector = it->second;
    selector(*target);
}

void GWTabbedPageHeaderController::resizeView(View* tableView) {
    if (!tableView) return;
    View* v = view();
    v->setFrame(Rect(0, 0, tableView->frame().width(), v->frame().height()));
}

}  // namespace gw
