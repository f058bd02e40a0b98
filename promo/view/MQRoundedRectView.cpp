/*
 * Draws a single closed path computed from the current bounds and the stored colours, border width
 * and radius.
 */
#include "promo/view/MQRoundedRectView.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"

namespace gw {

MQRoundedRectView::MQRoundedRectView(const Rect& frame) : View(frame) {
    // The base version is named because this class's override would turn the white fill clear
    // instead.
    View::setBackgroundColor(Color::clear());
    setOpaque(false);
}

void MQRoundedRectView::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    const double minX = b.origin.x, minY = b.origin.y;
    const double maxX = minX + b.size.width, maxY = minY + b.size.height;
    const double midY = minY + b.size.height / 2;
    // Keeps opposite corners from overlapping: a radius of 30 on a 100 by 40 box becomes 20.
    const double radius = std::min({borderRadius_, b.size.width / 2, b.size.height / 2});
    context.setLineWidth(borderWidth_);
    context.setStrokeColor(borderColor_);
    context.setFillColor(rrBackgroundColor_);
    // From the middle of the left edge through the corners: top left, top right, bottom right,
    // bottom left, and back.
    context.beginPath();
    // Starting at mid-edge leaves the first arc a straight run up to its corner.
    context.moveTo(minX, midY);
    context.addArcToPoint(minX, minY, minX + radius, minY, radius);
    context.addArcToPoint(maxX, minY, maxX, minY + radius, radius);
    context.addArcToPoint(maxX, maxY, maxX - radius, maxY, radius);
    context.addArcToPoint(minX, maxY, minX, maxY - radius, radius);
    context.closePath();
    context.fillAndStrokePath();
}

}  // namespace gw
