/*
 * Stacks a banner under a square-cornered border and passes taps on the banner cell to the page
 * that supplied it. The border view is made once, by whichever comes first of layout decoding and
 * the first banner. A plain banner gets a wrapper that insets it and follows the strip's size.
 */
#include "sdk/dashboard/shell/GWBannerFrame.h"

#include "sdk/dashboard/shell/GWFramedPageProtocols.h"

namespace gw {

void GWBannerCell::touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) {
    (void)touches, (void)event;
    if (mBannerProvider) mBannerProvider->onBannerClicked();
}

GWBannerFrame::GWBannerFrame(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    setClipsToBounds(true);
}

void GWBannerFrame::awakeFromLayout() { addFrame(); }

void GWBannerFrame::addFrame() {
    if (mFrameView) return;
    mFrameView = make<GWContentFrameView>(bounds());
    mFrameView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Set explicitly because the frame view's constructor picks round corners on a large screen.
    mFrameView->setRoundedCorners(false);
    addSubview(mFrameView);
}

void GWBannerFrame::setBannerSubview(const Ref<View>& banner) {
    addFrame();
    if (mBannerSubview == banner) return;
    if (mWrapperView) mWrapperView->removeFromSuperview();
    // Also takes a wrapped banner out of its old wrapper, so the view is free to be shown
    // elsewhere.
    if (mBannerSubview) mBannerSubview->removeFromSuperview();
    mWrapperView.reset();
    mBannerSubview = banner;
    if (!banner) return;
    // A banner that is already a wrapper keeps its own frame and insets; mWrapperView stays null,
    // so setFrame does not resize it.
    if (auto* wrapper = dynamic_cast<GWFramedContentWrapperView*>(banner.get())) {
        addSubview(wrapper);
        sendSubviewToBack(wrapper);
        return;
    }
    mWrapperView = make<GWFramedContentWrapperView>(banner);
    mWrapperView->setFrame(Rect(0, 0, bounds().width(), bounds().height()));
    mWrapperView->setContentInsets(GWContentFrameView::getContentInsets());
    addSubview(mWrapperView);
    sendSubviewToBack(mWrapperView.get());
}

void GWBannerFrame::setFrame(const Rect& frame) {
    View::setFrame(frame);
    if (mWrapperView) mWrapperView->setFrame(Rect(0, 0, frame.width(), frame.height()));
}

}  // namespace gw
