#pragma once
// The dashboard's small drawing classes and controls, mostly placed in layouts: the page and panel
// backgrounds, a translucent rounded rectangle, a two-image toggle, a view that reports taps, and a
// horizontal strip of page numbers. Main thread only.

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "sdk/ui/loader/GWLayoutOwner.h"
#include "sdk/ui/widgets/GWPatternedGradientView.h"

namespace gw {

// Backgrounds made from layouts: panels and profile pages tile a pattern; the intro pages lay the light
// gradient at 73 degrees under theirs (clear on a large screen).
class GWButtonPanelPatternedGradientView : public GWPatternedGradientView {
public:
    GWButtonPanelPatternedGradientView() : GWPatternedGradientView(Rect(), std::nullopt, "GWButtonPanelBackgroundPattern.png") {}
};
class GWProfilePatternedGradientView : public GWPatternedGradientView {
public:
    GWProfilePatternedGradientView() : GWPatternedGradientView(Rect(), std::nullopt, "GWProfileBackgroundPattern.png") {}
};
class GWUnframedIntroPatternedGradientView : public GWPatternedGradientView {
public:
    GWUnframedIntroPatternedGradientView();
};

// A translucent rounded rectangle (radius 10.5) with the rounded border image over it. The fill is what
// setFillColor receives (black at 0.4 when made in code); the view itself stays clear.
class GWRoundedRectView : public View, public GWLayoutDecodable {
public:
    // Filled with black at alpha 0.4.
    explicit GWRoundedRectView(const Rect& frame = {});
    // From a layout the fill is the "backgroundColor" the layout gives (clear when none).
    void awakeFromLayout() override;
    // Stores the fill of the rounded shape; the view's own background stays clear.
    void setBackgroundColor(Color fill) override;
    Color fillColor() const { return mFill; }
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    Ref<Picture> mRoundedRect;
    Color mFill = Color::white(0, 0.4);
    bool mFillGiven = false;  // setBackgroundColor ran (a layout's colour)
};

// Two images, one for each side; a single tap flips the side and sends the value-changed actions.
// Starts with the left side selected.
class GWToggleControl : public Control {
public:
    explicit GWToggleControl(const Rect& frame = {});
    bool isLeftSelected() const { return mIsLeftSelected; }
    void setLeftSelected(bool left);
    void setImageForLeftSelected(const Ref<Picture>& image) { mImageLeftSelected = image; }
    void setImageForRightSelected(const Ref<Picture>& image) { mImageRightSelected = image; }
    void endTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    Ref<Picture> mImageLeftSelected, mImageRightSelected;
    bool mIsLeftSelected = true;
};

class GWTouchReceiverView;
class GWTouchReceiverDelegate {
public:
    virtual ~GWTouchReceiverDelegate() = default;
    virtual void touchReceiverWasTapped(GWTouchReceiverView& view) = 0;
};

// Tells its delegate (not retained) of every single tap.
class GWTouchReceiverView : public View {
public:
    using View::View;
    GWTouchReceiverDelegate* delegate = nullptr;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
};

// A strip of page numbers 1 … n, 30 points each, paging as it scrolls.
class GWPageSelectionView : public View, public ScrollViewDelegate {
public:
    GWPageSelectionView(const Rect& frame, int maxPages);
    ~GWPageSelectionView() override;
    int currentPage() const { return mCurrentPage; }
    int maxPages() const { return mMaxPages; }
    ScrollView* pageScroller() const { return mPageScroller.get(); }
    void didScroll(ScrollView& view) override;

private:
    Ref<ScrollView> mPageScroller;
    int mCurrentPage = 0, mMaxPages;
    int mMarker = -1;
};

}  // namespace gw
