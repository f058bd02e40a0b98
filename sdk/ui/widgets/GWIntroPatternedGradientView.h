#pragma once
// The account flow's background: the unframed intro gradient with a content frame (tag 101) over its
// whole size. Main thread only.

#include "sdk/ui/widgets/GWSmallControls.h"

namespace gw {

class GWContentFrameView;

class GWIntroPatternedGradientView : public GWUnframedIntroPatternedGradientView, public GWLayoutDecodable {
public:
    static constexpr int kContentFrameTag = 101;

    GWIntroPatternedGradientView();
    // The background at `frame`, its content frame added at once.
    explicit GWIntroPatternedGradientView(const Rect& frame);

    // The frame view (a subview, owned by the view tree); null before it is added.
    GWContentFrameView* contentFrame() const { return mContentFrame; }

    // A background made from a layout adds its frame once its own frame is known.
    void awakeFromLayout() override;
    std::string className() const override { return "GWIntroPatternedGradientView"; }

private:
    void addContentFrame();

    GWContentFrameView* mContentFrame = nullptr;  // not retained: a subview
};

}  // namespace gw
