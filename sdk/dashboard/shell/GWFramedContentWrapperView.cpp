/*
 * Places one view inside the wrapper's bounds, less the insets. New insets, a new frame and a
 * layout pass lead to the same placement, except that a delegate may answer a frame change itself.
 */
#include "sdk/dashboard/shell/GWFramedContentWrapperView.h"

#include "platform/ui/ScrollView.h"

namespace gw {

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
    if (!mDelegate || !mDelegate->frameWasSet(*this)) updateWrappedView();
}

void GWFramedContentWrapperView::updateWrappedView() {
    if (!mWrappedView) return;
    Rect b = bounds();
    // Insets wider than the bounds give 0, not a negative size. Bounds 320 wide with 10 on each
    // side give 300.
    double width = std::max(0.0, b.width() - mInsets.left - mInsets.right);
    double height = std::max(0.0, b.height() - mInsets.top - mInsets.bottom);
    mWrappedView->setFrame(Rect(mInsets.left, mInsets.top, width, height));
    if (auto* scroll = dynamic_cast<ScrollView*>(mWrappedView.get())) {
        scroll->setContentSize(Size{width, scroll->contentSize().height});
    }
}

}  // namespace gw
