#pragma once
// The banner strip of a framed stack ("BannerFrame") and the cells shown in it.

#include "sdk/dashboard/shell/GWFramedContentWrapperView.h"
#include "sdk/ui/widgets/GWContentFrameView.h"
#include "sdk/ui/loader/GWLayoutOwner.h"
#include "sdk/ui/tables/GWTableCellHelper.h"

namespace gw {

class GWBannerProvider;

// A banner: a cell whose resource its page supplies; a tap tells the page.
class GWBannerCell : public GWTableCellHelper {
public:
    // The page that supplied the banner; not retained (the page's stack entry holds both).
    GWBannerProvider* bannerProvider() const { return mBannerProvider; }
    void setBannerProvider(GWBannerProvider* provider) { mBannerProvider = provider; }

    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;

private:
    GWBannerProvider* mBannerProvider = nullptr;  // not retained
};

// The strip: a square-cornered content frame with the banner wrapped inside it, behind the frame.
class GWBannerFrame : public View, public GWLayoutDecodable {
public:
    explicit GWBannerFrame(const Rect& frame = {});

    View* bannerSubview() const { return mBannerSubview.get(); }
    // Shows `banner` (retained; null empties the strip), wrapped in the frame's insets unless it is a
    // wrapper itself.
    void setBannerSubview(const Ref<View>& banner);

    void setFrame(const Rect& frame) override;
    void awakeFromLayout() override;

private:
    void addFrame();

    Ref<GWFramedContentWrapperView> mWrapperView;  // retained
    Ref<View> mBannerSubview;                       // retained
    Ref<GWContentFrameView> mFrameView;             // retained
};

}  // namespace gw
