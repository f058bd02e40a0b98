/*
 * Draws a stretched border picture chosen by corner style, and tells pages how far to keep their
 * content from it.
 */
#include "sdk/ui/widgets/GWContentFrameView.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

GWContentFrameView::GWContentFrameView(const Rect& frame) : ImageView(frame) {
    setOpaque(false);
    setBackgroundColor(Color::clear());
    // The frame lies over the content, so it must let touches through to the views below.
    setUserInteractionEnabled(false);
    setRoundedCorners(GWDashboardHost::current().isLargeScreen());
}

void GWContentFrameView::setRoundedCorners(bool rounded) {
    mRoundedCorners = rounded;
    setFrameImage(GWImageLoader::loadImage(rounded ? "GWContentFrameBorderRound.png" : "GWContentFrameBorder.png"));
}

void GWContentFrameView::setFrameImage(const Ref<Picture>& image) {
    setImage(image ? image->stretchable(25, 25) : Ref<Picture>());
    setContentMode(ContentMode::ScaleToFill);
}

EdgeInsets GWContentFrameView::getContentInsets() {
    // Asks the host on each call and ignores mRoundedCorners, so changing the corners does not
    // change the insets.
    return EdgeInsets{8, 6, GWDashboardHost::current().isLargeScreen() ? 0.0 : 8.0, 6};
}

}  // namespace gw
