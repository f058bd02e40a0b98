/*
 * Draws one picture over the view's rectangle, either stretched or repeated as tiles, after
 * clipping to a path whose corners follow the edge style. The setters only store a changed value
 * and raise the redraw count; the next draw reads the stored picture, style and tiling flag
 * afresh.
 */
#include "sdk/ui/tables/GWTableCellBackgroundView.h"

#include "platform/ui/GraphicsContext.h"
#include "sdk/core/GWImageLoader.h"

namespace gw {

GWTableCellBackgroundView::GWTableCellBackgroundView(const Rect& frame, const std::string& imageName, int edgeStyle)
    : View(frame), mEdgeStyle(edgeStyle) {
    // A clear, non-opaque view lets what lies behind show through, both without a picture and
    // outside rounded corners.
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(false);
    if (!imageName.empty()) mImage = GWImageLoader::loadImage(imageName);
}

Ref<GWTableCellBackgroundView> GWTableCellBackgroundView::defaultBackgroundView() {
    return make<GWTableCellBackgroundView>(Rect(), "", Square);
}

void GWTableCellBackgroundView::setImage(const Ref<Picture>& image) {
    // Pictures are compared by identity, so setting the one already shown counts no redraw.
    if (mImage == image) return;
    mImage = image;
    ++mRedraws;
}

void GWTableCellBackgroundView::setEdgeStyle(int edgeStyle) {
    if (mEdgeStyle == edgeStyle) return;
    mEdgeStyle = edgeStyle;
    ++mRedraws;
}

void GWTableCellBackgroundView::setTileImage(bool tile) {
    if (mTileImage == tile) return;
    mTileImage = tile;
    ++mRedraws;
}

void GWTableCellBackgroundView::draw(GraphicsContext& ctx, const Rect& r) {
    if (!mImage) return;
    // The pages draw the whole view, so the rectangle is the bounds: its far edges are x + w and y + h.
    const double x = r.x(), y = r.y(), right = r.maxX(), bottom = r.maxY();
    // The midpoints are where the arcs' guide lines end: a rectangle 320 by 44 at the origin has
    // midX 160 and midY 22.
    const double midX = (x + right) / 2, midY = (y + bottom) / 2, radius = 10;
    ctx.save();
    // Square, or a number outside the enum, skips the clip and draws the full rectangle.
    if (mEdgeStyle >= TopRounded && mEdgeStyle <= AllRounded) {
        bool top = mEdgeStyle != BottomRounded, bottomRound = mEdgeStyle != TopRounded;
        ctx.beginPath();
        // Starting halfway down the left edge gives the first corner a straight run to curve out
        // of, and closePath comes back to this point.
        ctx.moveTo(x, midY);
        if (top) {
            ctx.addArcToPoint(x, y, midX, y, radius);
            ctx.addArcToPoint(right, y, right, midY, radius);
        } else {
            ctx.lineTo(x, y);
            ctx.lineTo(right, y);
            ctx.lineTo(right, midY);
        }
        if (bottomRound) {
            ctx.addArcToPoint(right, bottom, midX, bottom, radius);
            ctx.addArcToPoint(x, bottom, x, midY, radius);
        } else {
            ctx.lineTo(right, bottom);
            ctx.lineTo(x, bottom);
        }
        ctx.closePath();
        ctx.clip();
    }
    if (mTileImage) {
        Size s = mImage->size();
        // The size tests also keep the loops finite: a step of zero would never reach the far
        // edge. A picture 100 wide over a width of 320 is drawn at 0, 100, 200 and 300.
        for (double ty = y; s.height > 0 && ty < bottom; ty += s.height)
            for (double tx = x; s.width > 0 && tx < right; tx += s.width) ctx.drawImage(*mImage, Rect(tx, ty, s.width, s.height));
    } else {
        ctx.drawImage(*mImage, r);
    }
    // Undoes the clip, so that it does not reach later drawing in the same context.
    ctx.restore();
}

}  // namespace gw
