#pragma once
// The dark rounded box in the middle of the overlay's dimming: a filled and stroked rounded
// rectangle on a clear background.

#include "platform/ui/View.h"

namespace gw {

class MQRoundedRectView : public View {
public:
    // A white box with no border and a corner radius of 30.
    explicit MQRoundedRectView(const Rect& frame);

    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color c) { borderColor_ = c; }
    // The fill; the platform background stays clear.
    Color rrBackgroundColor() const { return rrBackgroundColor_; }
    void setRrBackgroundColor(Color c) { rrBackgroundColor_ = c; }
    // Colouring the view colours the box: the colour becomes the fill, and the view behind the
    // rounded corners stays clear.
    void setBackgroundColor(Color c) override { setRrBackgroundColor(c); }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    // The corner radius, capped at half the width and half the height when drawn.
    double borderRadius() const { return borderRadius_; }
    void setBorderRadius(double r) { borderRadius_ = r; }

    bool isOpaque() const { return false; }
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    Color borderColor_ = Color::clear();
    Color rrBackgroundColor_ = Color::white(1);
    double borderWidth_ = 0;
    double borderRadius_ = 30;
};

}  // namespace gw
