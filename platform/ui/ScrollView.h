#pragma once
// A view whose content is larger than itself and is moved by dragging. The content offset is the
// bounds' origin, so subviews are placed in content coordinates.

#include "platform/ui/View.h"

namespace gw {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void didScroll(ScrollView& view) { (void)view; }
};

class ScrollView : public View {
public:
    explicit ScrollView(const Rect& frame = {});

    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);
    Point contentOffset() const { return bounds().origin; }
    // Clamped so that the content covers the view (no offset past the ends).
    virtual void setContentOffset(Point offset, bool animated = false);
    Point maximumContentOffset() const;
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool isDragging() const { return dragging_; }
    // Paging: a drag that ends settles on a whole multiple of the view's size.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    // The thin bars that show where the view is within its content: drawn while dragging and for a
    // moment after, or after flashScrollIndicators, on each axis the content is longer on.
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
    void flashScrollIndicators();
    // Where the indicators are drawn now, in the view's space (empty: not drawn).
    Rect horizontalScrollIndicatorFrame() const;
    Rect verticalScrollIndicatorFrame() const;
    // Whether a tap on the status bar takes this view to its top (Application::statusBarTapped).
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }

    void drawOverSubviews(GraphicsContext& context, const Rect& rect) override;
    ScrollViewDelegate* scrollDelegate() const { return scrollDelegate_; }
    // Not retained.
    void setScrollDelegate(ScrollViewDelegate* d) { scrollDelegate_ = d; }

    void touchesBegan(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesMoved(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    void touchesCancelled(const ViewTouches& touches, const ViewTouchEvent& event) override;

protected:
    // Called when a drag starts (the finger moved far enough to scroll).
    virtual void didBeginDragging() {}
    // Points a finger must move before a touch becomes a drag.
    static constexpr double kDragThreshold = 10;
    Point touchStart_;
    Point offsetAtStart_;

private:
    Size contentSize_;
    bool scrollEnabled_ = true;
    bool dragging_ = false;
    bool pagingEnabled_ = false, showsHorizontal_ = true, showsVertical_ = true, scrollsToTop_ = true;
    double indicatorsShownUntil_ = -1;  // run loop time
    ScrollViewDelegate* scrollDelegate_ = nullptr;  // not retained
};

}  // namespace gw
