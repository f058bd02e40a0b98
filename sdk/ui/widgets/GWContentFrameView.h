#pragma once
// The bordered frame drawn over the dashboard's content and the account flow: a stretchable border
// image (rounded corners on a large screen) scaled to the view's size. Main thread only.

#include "platform/ui/ImageView.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWContentFrameView : public ImageView, public GWLayoutDecodable {
public:
    // Rounded corners on a large screen, square ones elsewhere.
    explicit GWContentFrameView(const Rect& frame = {});

    bool roundedCorners() const { return mRoundedCorners; }
    // Loads "GWContentFrameBorderRound.png" when set, else "GWContentFrameBorder.png".
    void setRoundedCorners(bool rounded);
    // Makes `image` stretchable with caps 25 × 25 and scales it to fill the view (null: no border).
    void setFrameImage(const Ref<Picture>& image);

    // Where content sits inside the frame: 8 top, 6 left and right, 8 bottom (0 on a large screen).
    static EdgeInsets getContentInsets();

    std::string className() const override { return "GWContentFrameView"; }

private:
    bool mRoundedCorners = false;
};

}  // namespace gw
