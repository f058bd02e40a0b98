#pragma once
// The picture behind a dashboard cell (and behind a selected one): a bundle image stretched or tiled
// over the cell, clipped to round top, bottom or all corners (radius 10) or left square. Without an
// image it draws nothing and shows what lies behind it. Main thread only.

#include <string>

#include "platform/ui/Picture.h"
#include "platform/ui/View.h"

namespace gw {

class GWTableCellBackgroundView : public View {
public:
    enum EdgeStyle { TopRounded = 0, BottomRounded = 1, AllRounded = 2, Square = 3 };

    GWTableCellBackgroundView() : GWTableCellBackgroundView(Rect(), "", Square) {}
    // `imageName` (a bundle image; "" for none) is loaded through the image loader; tiling is off.
    GWTableCellBackgroundView(const Rect& frame, const std::string& imageName, int edgeStyle);
    // A view with no frame, no image and square corners.
    static Ref<GWTableCellBackgroundView> defaultBackgroundView();

    Picture* image() const { return mImage.get(); }
    void setImage(const Ref<Picture>& image);
    int edgeStyle() const { return mEdgeStyle; }
    void setEdgeStyle(int edgeStyle);
    bool tileImage() const { return mTileImage; }
    void setTileImage(bool tile);
    // How often a setter changed what the view shows (each such change redraws it).
    int redrawCount() const { return mRedraws; }

    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    Ref<Picture> mImage;  // retained; null draws nothing
    int mEdgeStyle = Square;
    bool mTileImage = false;
    int mRedraws = 0;
};

}  // namespace gw
