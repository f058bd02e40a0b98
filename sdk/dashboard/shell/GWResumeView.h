#pragma once
// A small tappable tab showing the bundle image "GameweaveResumeButtonBackground.png": a way back
// into something the player left (a game to resume). The view takes the image's size; the image hangs
// from the view's top edge so that 39 points of it show in landscape (44 in portrait) when the view
// is placed at the screen's top. A tap that ends on it runs the action on the target. Main thread only.

#include <functional>

#include "platform/ui/ImageView.h"

namespace gw {

class GWResumeView : public View {
public:
    using Action = std::function<void(Object* target)>;

    // `target` is not retained: its owner keeps it alive while the view may be tapped.
    static Ref<GWResumeView> initWithAction(Action action, Object* target);
    GWResumeView(Action action, Object* target);

    // The background image view (owned).
    ImageView* backgroundView() const { return mBackgroundView.get(); }

    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    std::string className() const override { return "GWResumeView"; }

private:
    Ref<ImageView> mBackgroundView;
    Object* mTarget = nullptr;  // not retained
    Action mAction;
};

}  // namespace gw
