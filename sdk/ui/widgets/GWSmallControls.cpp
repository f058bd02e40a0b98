/*
 * Draws the dashboard's small backgrounds and controls, and turns touches and scrolling into state
 * changes or delegate calls. The rounded rectangle and the toggle paint from stored state: a fill
 * and a border, or the image of the selected side. Taps are judged when a touch ends, by their tap
 * count; the toggle then goes through its setter, so a tap and a call from code send the same
 * actions. The page strip builds its labels once, in its constructor, and stays the scroller's
 * delegate until it is destroyed.
 */
#include "sdk/ui/widgets/GWSmallControls.h"

#include <cmath>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewTouch.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

GWUnframedIntroPatternedGradientView::GWUnframedIntroPatternedGradientView()
    : GWPatternedGradientView(Rect(), GWGradient::light(), "GWIntroPattern.png") {
    if (GWDashboardHost::current().isLargeScreen()) setBackgroundColor(Color::clear());
    // In radians: 1.2740904 × 180 / π gives 73 degrees.
    setGradientAngle(1.2740904);
}

GWRoundedRectView::GWRoundedRectView(const Rect& frame) : View(frame) {
    // Calls the base on purpose: this class's own override would store clear as the fill and lose
    // the default black.
    View::setBackgroundColor(Color::clear());
    setOpaque(false);
    if (Ref<Picture> border = GWImageLoader::loadImage("GWRoundedRectBorder.png")) mRoundedRect = border->stretchable(10, 10);
}

void GWRoundedRectView::awakeFromLayout() {
    if (!mFillGiven) mFill = Color::clear();
}

void GWRoundedRectView::setBackgroundColor(Color fill) {
    mFill = fill;
    mFillGiven = true;
    View::setBackgroundColor(Color::clear());
}

void GWRoundedRectView::draw(GraphicsContext& ctx, const Rect& r) {
    ctx.save();
    ctx.beginPath();
    ctx.addRoundedRect(r, 10.5);
    ctx.clip();
    ctx.setFillColor(mFill);
    ctx.fillRect(r);
    // Lifts the rounded clip, so the border image below is not cut by it.
    ctx.restore();
    if (mRoundedRect) ctx.drawImage(*mRoundedRect, r);
}

GWToggleControl::GWToggleControl(const Rect& frame) : Control(frame) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

// Sends the actions on every call, even when the given side is already selected.
void GWToggleControl::setLeftSelected(bool left) {
    mIsLeftSelected = left;
    sendActionsForControlEvents(ValueChanged);
}

void GWToggleControl::endTracking(ViewTouch& touch, const ViewTouchEvent& event) {
    Control::endTracking(touch, event);
    // The second tap of a double tap counts 2 and is ignored, so a double tap flips the side once
    // and not back.
    if (touch.tapCount() == 1) setLeftSelected(!mIsLeftSelected);
}

void GWToggleControl::draw(GraphicsContext& ctx, const Rect&) {
    Picture* image = mIsLeftSelected ? mImageLeftSelected.get() : mImageRightSelected.get();
    if (image) ctx.drawImage(*image, Rect(Point{0, 0}, image->size()));
}

void GWTouchReceiverView::touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) {
    if (touches.size() == 1 && touches.front()->tapCount() == 1 && delegate) {
        delegate->touchReceiverWasTapped(*this);
        return;
    }
    View::touchesEnded(touches, event);
}

GWPageSelectionView::GWPageSelectionView(const Rect& frame, int maxPages) : View(frame), mMaxPages(maxPages) {
    double w = frame.width(), h = frame.height();
    mPageScroller = make<ScrollView>(Rect(0, 0, w, h));
    mPageScroller->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // With 5 pages the content is 150 points wide, and the label "3" starts at x = 60.
    mPageScroller->setContentSize({30.0 * maxPages, h});
    mPageScroller->setShowsHorizontalScrollIndicator(false);
    mPageScroller->setShowsVerticalScrollIndicator(false);
    mPageScroller->setScrollsToTop(false);
    mPageScroller->setPagingEnabled(true);
    mPageScroller->setScrollDelegate(this);
    for (int i = 0; i < maxPages; ++i) {
        auto label = make<Label>(Rect(30.0 * i, 0, 30, h));
        label->setBackgroundColor(Color::clear());
        label->setTextAlignment(TextAlignment::Center);
        label->setFont(Font::boldSystem(10));
        label->setText(std::to_string(i + 1));
        mPageScroller->addSubview(label);
    }
    addSubview(mPageScroller);
}

// The scroller lives on if something else holds a reference to it, so it must not keep a pointer
// to this strip.
GWPageSelectionView::~GWPageSelectionView() { mPageScroller->setScrollDelegate(nullptr); }

void GWPageSelectionView::didScroll(ScrollView& view) {
    double h = view.bounds().height();
    if (h <= 0) return;
    int page = int(std::floor((view.contentOffset().x - h / 2) / h)) + 1;
    if (page != mMarker) {
        mCurrentPage = page;
        mMarker = -1;
    }
}

}  // namespace gw
