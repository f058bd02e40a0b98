/*
 * Builds a view around one image, shifted up so that its lower part shows, and passes taps to a
 * stored action.
 */
#include "sdk/dashboard/shell/GWResumeView.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

Ref<GWResumeView> GWResumeView::initWithAction(Action action, Object* target) {
    return make<GWResumeView>(std::move(action), target);
}

GWResumeView::GWResumeView(Action action, Object* target) : View(Rect()), mTarget(target), mAction(std::move(action)) {
    Ref<Picture> image = GWImageLoader::loadImage("GameweaveResumeButtonBackground.png");
    mBackgroundView = image ? make<ImageView>(image) : make<ImageView>(Rect());
    mBackgroundView->setAutoresizingMask(0);
    Rect f = mBackgroundView->frame();
    // Takes the image's size before the image itself is moved.
    setFrame(f);
    const double showing = GWDashboardHost::current().isInLandscapeMode() ? 39 : 44;
    // An image 60 high gets y = 39 - 60 = -21 in landscape, leaving its lower 39 points below the
    // top edge.
    mBackgroundView->setFrame(Rect(f.x() + 5, showing - f.height(), f.width(), f.height()));
    setAutoresizingMask(0);
    addSubview(mBackgroundView);
}

void GWResumeView::touchesEnded(const ViewTouches&, const ViewTouchEvent&) {
    if (mAction) mAction(mTarget);
}

}  // namespace gw
