/*
 * Builds and fills three kinds of table row: categories, news items and picture links. Each
 * creates its views in initGWTableCellHelper and fills them in onResourceChanged, which ignores a
 * resource of another type and leaves the row as it was. The category row also sizes its icon and
 * sets its patterned backgrounds in configureSelfAsLeading, because both depend on the device or
 * its orientation. The picture link handles taps too, either as a banner over a page or as a row
 * whose table passes the tap back, and both ways end in its onCellWasClicked.
 */
#include "sdk/dashboard/discovery/GWGameDiscoveryCells.h"

#include "platform/ui/ViewController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/discovery/GWDiscoveryPageLinks.h"
#include "sdk/dashboard/discovery/GWDiscoveryViews.h"
#include "sdk/dashboard/discovery/GWPlayedGameController.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/services/social/GWGameDiscovery.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/tables/GWTableCellBackgroundView.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {
namespace {

constexpr const char* kIconFrameImage = "GWGameDiscoveryIconFrame.png";

// The icon frame's picture, stretched around its middle.
Ref<Picture> iconFrameImage() {
    // The caps of 21 and 19 keep the corners undistorted while the middle stretches, so one
    // picture can frame the 118 and 164 wide category icons and the 56 by 56 news icon. A picture
    // that fails to load gives null.
    Ref<Picture> frame = GWImageLoader::loadImage(kIconFrameImage);
    return frame ? frame->stretchable(21, 19) : nullptr;
}

// A view that tiles the bundle image `name` over itself: the page's patterned colours.
Ref<GWTableCellBackgroundView> patternView(const Rect& frame, const std::string& name) {
    auto view = make<GWTableCellBackgroundView>(frame, name, GWTableCellBackgroundView::Square);
    view->setTileImage(true);
    return view;
}

// Changes the picture of a view that is already a pattern view. A null view or one of another
// class fails the cast and is left alone, so callers need not check what they pass.
void setPattern(View* view, const std::string& name) {
    if (auto* background = dynamic_cast<GWTableCellBackgroundView*>(view)) {
        background->setImage(GWImageLoader::loadImage(name));
        background->setTileImage(true);
    }
}

}  // namespace

// Category ------------------------------------------------------------------------------------------------

void GWGameDiscoveryCategoryCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    const bool landscape = GWDashboardHost::current().isInLandscapeMode();
    const double width = landscape ? 480 : 320;
    setFrame(Rect(0, 0, width, kHeight));
    View* c = contentView();
    // The dividers get their pictures later, from setPattern in configureSelfAsLeading. They are
    // one point high, at y = 0 and y = 73 of the 74 point row.
    mTopDividerView = patternView(Rect(0, 0, width, 1), "");
    mBottomDividerView = patternView(Rect(0, kHeight - 1, width, 1), "");
    for (View* divider : {mTopDividerView.get(), mBottomDividerView.get()}) divider->setAutoresizingMask(FlexibleWidth);
    mIconFrame = make<ImageView>(Rect(8, 5, landscape ? 164 : 118, 64));
    mIconFrame->setContentMode(ContentMode::ScaleToFill);
    mIconFrame->setImage(iconFrameImage());
    c->addSubview(mIconFrame);
    // The icon sits 7 points inside its frame on each side: in portrait the frame spans x from 8
    // to 126 and the icon from 15 to 119. In landscape both are 46 wider, so the margin holds.
    // Change the two together, here and in configureSelfAsLeading.
    mIconView = make<GWImageView>(Rect(15, 12, landscape ? 150 : 104, 50));
    mIconView->setDefaultImage(GWImageLoader::loadImage("GWDefaultApplicationIcon.png"));
    c->addSubview(mIconView);
    // Where the texts stand until the cell lays itself out; in landscape they stay here.
    mTextContentView = make<View>(Rect(landscape ? 183 : 137, 0, landscape ? 260 : 143, kHeight));
    mTextContentView->setBackgroundColor(Color::clear());
    mTextContentView->setAutoresizingMask(FlexibleWidth);
    c->addSubview(mTextContentView);
    const double textWidth = mTextContentView->frame().width();
    mNameLabel = gwDiscoveryLabel(mTextContentView.get(), Rect(0, 10, textWidth, 20), 15, true);
    mSubtextLabel = gwDiscoveryLabel(mTextContentView.get(), Rect(0, 31, textWidth, 16), 12, false);
    mSecondaryTextLabel = gwDiscoveryLabel(mTextContentView.get(), Rect(0, 48, textWidth, 16), 11, false);
    // Light texts on the page's dark grey.
    mNameLabel->setTextColor(Color::white(1));
    mSubtextLabel->setTextColor(Color::white(0.85));
    mSecondaryTextLabel->setTextColor(Color::rgb(0.7, 0.93, 0.75));
    for (Label* label : {mNameLabel.get(), mSubtextLabel.get(), mSecondaryTextLabel.get()}) {
        label->setAutoresizingMask(FlexibleWidth);
        label->setShadowColor(Color::white(0, 0.5));
    }
    mDisclosureView = make<ImageView>(Rect(width - 22, (kHeight - 20) / 2, 14, 20));
    mDisclosureView->setContentMode(ContentMode::Center);
    c->addSubview(mDisclosureView);
    // Added last, so the lines are drawn over the row's other content.
    c->addSubview(mTopDividerView);
    c->addSubview(mBottomDividerView);
}

void GWGameDiscoveryCategoryCell::onResourceChanged(Object* resource) {
    auto* category = dynamic_cast<GWGameDiscoveryCategory*>(resource);
    if (!category) return;
    mIconFrame->setImage(iconFrameImage());
    mIconView->setUnframed(true);
    mIconView->shouldScaleImageToFillRect = false;
    mIconView->setImageUrl(category->iconUrl());
    mNameLabel->setText(category->name());
    mSubtextLabel->setText(category->subtext());
    mSecondaryTextLabel->setText(category->secondaryText());
}

void GWGameDiscoveryCategoryCell::configureSelfAsLeading(bool, bool, bool) {
    // Any pending layout runs first, so that the frames read below are settled and a late pass
    // does not undo the ones set here.
    layoutIfNeeded();
    Rect frame = mIconFrame->frame(), icon = mIconView->frame();
    if (GWDashboardHost::current().isInLandscapeMode()) {
        // Only the widths change; position and height are carried over. Both branches set them, so
        // a cell built in one orientation comes out right when it is configured in the other.
        mIconFrame->setFrame(Rect(frame.x(), frame.y(), 164, frame.height()));
        mIconView->setFrame(Rect(icon.x(), icon.y(), 150, icon.height()));
    } else {
        mIconFrame->setFrame(Rect(frame.x(), frame.y(), 118, frame.height()));
        mIconView->setFrame(Rect(icon.x(), icon.y(), 104, icon.height()));
        mTextContentView->setFrame(Rect(137, 0, 143, bounds().height()));
    }
    Rect arrow = mDisclosureView->frame();
    // Keeps the arrow 22 points from the right edge at the row's actual width, for instance at x =
    // 298 in a row 320 wide.
    mDisclosureView->setFrame(Rect(bounds().width() - 22, arrow.y(), arrow.width(), arrow.height()));
    mDisclosureView->setImage(GWImageLoader::loadImage(GWDashboardHost::current().isLargeScreen() ? "GWCustomDisclosureIPad.png" : "GWCustomDisclosure.png"));
    // Both backgrounds are put in together, and only when the current one is not a pattern view. A
    // cell configured again keeps its views and just has the patterns set anew. This must come
    // before the setPattern calls, which skip views of other classes.
    if (!dynamic_cast<GWTableCellBackgroundView*>(backgroundView())) {
        setBackgroundView(GWTableCellBackgroundView::defaultBackgroundView());
        setSelectedBackgroundView(GWTableCellBackgroundView::defaultBackgroundView());
    }
    setPattern(backgroundView(), "GWGameDiscoveryGreyBG.png");
    setPattern(selectedBackgroundView(), "GWGameDiscoveryGreyBGSelected.png");
    setPattern(mTopDividerView.get(), "GWGameDiscoveryDividerTop.png");
    setPattern(mBottomDividerView.get(), "GWGameDiscoveryDividerBottom.png");
}

// News item -----------------------------------------------------------------------------------------------

void GWGameDiscoveryNewsItemCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setFrame(Rect(0, 0, 320, 64));
    View* c = contentView();
    // The 56 point frame leaves 4 points above and below in the 64 point row, and the icon sits 6
    // points inside it on each side.
    mIconFrame = make<ImageView>(Rect(6, 4, 56, 56));
    mIconFrame->setContentMode(ContentMode::ScaleToFill);
    c->addSubview(mIconFrame);
    mIconView = make<GWImageView>(Rect(12, 10, 44, 44));
    mIconView->setDefaultImage(GWImageLoader::loadImage("GWDefaultApplicationIcon.png"));
    c->addSubview(mIconView);
    // The labels end at x = 292 in a 320 wide row, which leaves 28 points for the disclosure
    // indicator, and they widen with the row.
    mTitleLabel = gwDiscoveryLabel(c, Rect(72, 12, 220, 20), 15, true);
    mSubtitleLabel = gwDiscoveryLabel(c, Rect(72, 33, 220, 18), 12, false);
    for (Label* label : {mTitleLabel.get(), mSubtitleLabel.get()}) label->setAutoresizingMask(FlexibleWidth);
    setAccessoryType(Accessory::DisclosureIndicator);
}

void GWGameDiscoveryNewsItemCell::onResourceChanged(Object* resource) {
    auto* item = dynamic_cast<GWGameDiscoveryNewsItem*>(resource);
    if (!item) return;
    mIconFrame->setImage(iconFrameImage());
    mIconView->setImageUrl(item->iconUrl());
    mTitleLabel->setText(item->title());
    mSubtitleLabel->setText(item->subtitle());
}

// Image link ----------------------------------------------------------------------------------------------

void GWGameDiscoveryImageHyperlinkCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWBannerCell::initGWTableCellHelper(reuseIdentifier);
    setFrame(Rect(0, 0, 320, 42));
    mImageView = make<GWImageView>(bounds());
    // The picture covers the whole cell, so it must let touches through for the cell's own
    // touchesEnded to receive them.
    mImageView->setUserInteractionEnabled(false);
    contentView()->addSubview(mImageView);
}

void GWGameDiscoveryImageHyperlinkCell::onResourceChanged(Object* resource) {
    auto* link = dynamic_cast<GWGameDiscoveryImageHyperlink*>(resource);
    if (!link) return;
    mImageView->setUseSharpCorners(true);
    mImageView->setUnframed(true);
    mImageView->shouldScaleImageToFillRect = false;
    mImageView->setContentMode(ContentMode::Center);
    mImageView->setImageUrl(link->imageUrl());
}

void GWGameDiscoveryImageHyperlinkCell::layoutSubviews() {
    GWBannerCell::layoutSubviews();
    Rect b = bounds();
    // On a large screen the picture moves up by 4 points at unchanged height: in a 42 point row it
    // spans y from -4 to 38. The frame is set on every layout pass, so it follows the cell's size.
    mImageView->setFrame(Rect(0, GWDashboardHost::current().isLargeScreen() ? -4 : 0, b.width(), b.height()));
}

void GWGameDiscoveryImageHyperlinkCell::touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) {
    // A provider that is a view controller marks the cell as a banner, and its navigation stack is
    // used directly. With neither such a page nor a table, null is passed on and the tap does
    // nothing.
    auto* page = dynamic_cast<ViewController*>(bannerProvider());
    if (!page && owningTable()) {
        // A row of a list: the list selects it and hands the tap back (onCellWasClicked with its
        // stack), so the row's highlight ends as any row's does.
        TableViewCell::touchesEnded(touches, event);
        return;
    }
    onCellWasClicked(page ? page->navigationController() : nullptr);
}

void GWGameDiscoveryImageHyperlinkCell::onCellWasClicked(NavigationController* nav) {
    auto* link = dynamic_cast<GWGameDiscoveryImageHyperlink*>(resource());
    if (!link || !nav) return;
    Ref<ViewController> page;
    // The store link is tested first, so it wins if a link answers yes to both questions. The
    // second argument tells where the tap came from: a placement of "top" gives
    // "gameDiscoveryImageHyperlink_top".
    if (link->isIPurchaseLink()) {
        page = GWDiscoveryPageLinks::applicationDescription(link->targetApplicationIPurchaseId(),
                                                            "gameDiscoveryImageHyperlink_" + link->appBannerPlacement());
    } else if (link->isCategoryLink()) {
        // The target page name and title are set before the push, so the list has them by the time
        // it appears. If the loader returns nothing, or a controller of another class, page stays
        // null and nothing is pushed.
        auto list = dynamicRefCast<GWPlayedGameController>(GWControllerLoader::load("PlayedGame", nullptr));
        if (list) {
            list->setTargetDiscoveryPageName(link->targetDiscoveryActionName());
            list->setTitle(link->targetDiscoveryPageTitle());
        }
        page = list;
    }
    if (page) nav->pushViewController(page, true);
}

}  // namespace gw
