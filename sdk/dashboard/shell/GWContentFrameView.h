#pragma once
// The bordered frame behind a framed stack's pages ("GWContentFrameBorder.png", rounded on a large
// screen), and the wrapper that keeps a page's view inside it by insets.

#include "platform/ui/ImageView.h"

namespace gw {

class GWContentFrameView : public ImageView {
public:
    explicit GWContentFrameView(const Rect& frame = {});

    bool roundedCorners() const { return mRoundedCorners; }
    // Loads "GWContentFrameBorderRound.png" when set, else "GWContentFrameBorder.png".
    void setRoundedCorners(bool rounded);
    // Stretches `image` with 25-point caps over the whole frame.
    void setFrameImage(const Ref<Picture>& image);

    // Where content sits inside the frame: 8 top, 6 left and right, 8 bottom (0 on a large screen).
    static EdgeInsets getContentInsets();

private:
    bool mRoundedCorners = false;
};

class GWFramedContentWrapperView;

// Told when a wrapper's frame changes; answers whether it placed the wrapped view itself.
class GWFramedContentWrapperViewDelegate {
public:
    virtual ~GWFramedContentWrapperViewDelegate() = default;
    virtual bool frameWasSet(GWFramedContentWrapperView& wrapper) = 0;
};

// Holds one view inset by `contentInsets`; a wrapped scroll view keeps its content height and takes
// the inner width.
class GWFramedContentWrapperView : public View {
public:
    explicit GWFramedContentWrapperView(const Ref<View>& wrappedView);

    View* wrappedView() const { return mWrappedView.get(); }
    EdgeInsets contentInsets() const { return mInsets; }
    void setContentInsets(const EdgeInsets& insets);
    // Not retained.
    GWFramedContentWrapperViewDelegate* delegate() const { return mDelegate; }
    void setDelegate(GWFramedContentWrapperViewDelegate* delegate) { mDelegate = delegate; }

    // Sets the frame, then lays out unless the delegate placed the content.
    void setFrame(const Rect& frame) override;
    void layoutSubviews() override { updateWrappedView(); }

private:
    void updateWrappedView();

    Ref<View> mWrappedView;  // retained
    EdgeInsets mInsets;
    GWFramedContentWrapperViewDelegate* mDelegate = nullptr;  // not retained
};

}  // namespace gw
