/*
 * Draws the content border and fits a view inside it. The border is a stretched picture that
 * ignores touches, so it can lie over the content; the wrapper places its view inside the insets
 * and does so again whenever the insets or its frame change, unless its delegate takes over the
 * layout.
 */
#include "sdk/dashboard/shell/GWContentFrameView.h"

#include "platform/ui/ScrollView.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/facade/Gameweave.h"

namespace gw {

GWContentFrameView::GWContentFrameView(const Rect& frame) : ImageView(frame) {
    setUserInteractionEnabled(false);
    setRoundedCorners(Gameweave::isLargeScreen());
}

void GWContentFrameView::setRoundedCorners(bool rounded) {
    // Choosing the corners also loads the matching picture, so the constructor's call gives the
    // view its first image.
    mRoundedCorners = rounded;
    setFrameImage(GWImageLoader::loadImage(rounded ? "GWContentFrameBorderRound.png" : "GWContentFrameBorder.png"));
}

void GWContentFrameView::setFrameImage(const Ref<Picture>& image) {
    setImage(image ? image->stretchable(25, 25) : nullptr);
    setContentMode(ContentMode::ScaleToFill);
}

EdgeInsets GWContentFrameView::getContentInsets() {
    return EdgeInsets{8, 6, Gameweave::isLargeScreen() ? 0.0 : 8.0, 6};
}

GWFramedContentWrapperView::GWFramedContentWrapperView(const Ref<View>& wrappedView)
    : View(wrappedView ? wrappedView->frame() : Rect()), mWrappedView(wrappedView) {
    setBackgroundColor(Color::clear());
    if (mWrappedView) addSubview(mWrappedView);
}

void GWFramedContentWrapperView::setContentInsets(const EdgeInsets& insets) {
    mInsets = insets;
    updateWrappedView();
}

void GWFramedContentWrapperView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    // A delegate that returns true has done the layout itself, so the wrapped view is left as it
    // is.
    if (!mDelegate || !mDelegate->frameWasSet(*this)) updateWrappedView();
}

void GWFramedContentWrapperView::updateWrappedView() {
    if (!mWrappedView) return;
    Rect b = bounds();
    // Clamped at 0 so that a wrapper smaller than its insets gives no negative size. With insets
    // of 8 at top and bottom and 6 at the sides, bounds of 320 by 100 place the view at (6, 8)
    // with size 308 by 84.
    double width = std::max(0.0, b.width() - mInsets.left - mInsets.right);
    double height = std::max(0.0, b.height() - mInsets.top - mInsets.bottom);
    mWrappedView->setFrame(Rect(mInsets.left, mInsets.top, width, height));
    if (auto* scroll = dynamic_cast<ScrollView*>(mWrappedView.get())) {
        // The content becomes as wide as the visible area, which leaves nothing to scroll
        // sideways; its height is kept.
        scroll->setContentSize(Size{width, scroll->contentSize().height});
    }
}

}  // namespace gw
