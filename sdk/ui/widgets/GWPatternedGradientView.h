#pragma once
// The patterned gradient behind pages and panels: a two-stop grey gradient along a direction, with a
// bundle image tiled over it. Main thread only.

#include <optional>
#include <string>

#include "platform/ui/Picture.h"
#include "platform/ui/View.h"

namespace gw {

// A two-stop gradient in grey, each colour opaque.
struct GWGradient {
    double from = 0, to = 0;  // grey levels at locations 0 and 1
    static GWGradient light() { return {230 / 255.0, 155 / 255.0}; }
    static GWGradient standard() { return {128 / 255.0, 87 / 255.0}; }
};

class GWPatternedGradientView : public View {
public:
    GWPatternedGradientView() : GWPatternedGradientView(Rect(), std::nullopt, "") {}
    // `patternName` (a bundle image; "" for none) is loaded through the image loader. Opaque, resizing
    // with its superview; the direction is (0, 0) until an angle is set.
    GWPatternedGradientView(const Rect& frame, std::optional<GWGradient> gradient, const std::string& patternName);
    // The default gradient with "GWIntroPattern.png", straight down.
    static Ref<GWPatternedGradientView> defaultView(const Rect& frame);
    // The light gradient with "GWIntroPattern.png" over the dashboard, at 73 degrees.
    static Ref<GWPatternedGradientView> introView();

    void setGradientAngle(double radians);  // drops the kept drawing
    Picture* patternImage() const { return mPattern.get(); }
    // A visible content frame insets the drawing by 8 points (not retained; may be null).
    void setContentFrameView(View* frame) { mContentFrameView = frame; }

    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    // Paints the gradient and the pattern into `r`.
    void paint(GraphicsContext& context, const Rect& r) const;

    std::optional<GWGradient> mGradient;
    Ref<Picture> mPattern;  // retained; may be null
    Point mDirection;
    View* mContentFrameView = nullptr;  // not retained
    // The last drawing at device resolution, drawn again while size, scale and inset stay the same (the
    // background stands behind whole pages and is drawn every frame).
    Ref<Picture> mRendered;
    Rect mRenderedRect;
    double mRenderedScale = 0;
};

}  // namespace gw
