#pragma once
// The wrapper that keeps a framed stack's page view inside the content frame by insets.

#include "platform/ui/View.h"
#include "sdk/ui/GWPageContext.h"

namespace gw {

class GWFramedContentWrapperView;

// Told when a wrapper's frame changes; answers whether it placed the wrapped view itself.
class GWFramedContentWrapperViewDelegate {
public:
    virtual ~GWFramedContentWrapperViewDelegate() = default;
    virtual bool frameWasSet(GWFramedContentWrapperView& wrapper) = 0;
};

// Holds one view inset by `contentInsets`; a wrapped scroll view keeps its content height and takes
// the inner width.
class GWFramedContentWrapperView : public View, public GWContentWrapper {
public:
    explicit GWFramedContentWrapperView(const Ref<View>& wrappedView);

    View* wrappedView() const override { return mWrappedView.get(); }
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
