/*
 * Puts one content frame over a gradient background and registers it through setContentFrameView,
 * from the constructor that takes a frame or else from awakeFromLayout.
 */
#include "sdk/ui/widgets/GWIntroPatternedGradientView.h"

#include "sdk/ui/widgets/GWContentFrameView.h"

namespace gw {

GWIntroPatternedGradientView::GWIntroPatternedGradientView() = default;

GWIntroPatternedGradientView::GWIntroPatternedGradientView(const Rect& frame) {
    setFrame(frame);
    addContentFrame();
}

void GWIntroPatternedGradientView::awakeFromLayout() {
    // Keeps a view that already has its content frame from getting a second.
    if (!mContentFrame) addContentFrame();
}

void GWIntroPatternedGradientView::addContentFrame() {
    auto frameView = make<GWContentFrameView>(Rect(0, 0, frame().width(), frame().height()));
    frameView->setTag(kContentFrameTag);
    frameView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(frameView.get());
    mContentFrame = frameView.get();
    setContentFrameView(mContentFrame);
}

}  // namespace gw
