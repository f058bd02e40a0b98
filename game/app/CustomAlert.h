#pragma once
// The game's alert: a dark, translucent rounded box with a glossy top, in place of the platform's
// own look. Buttons, texts and their handling are the platform alert's.

#include "platform/ui/AlertView.h"

namespace gw {

class CustomAlert : public AlertView {
public:
    using AlertView::AlertView;

    // Replaces the colours of every custom alert from now on.
    static void setBackgroundColor(Color fill, Color stroke);
    // Adds a closed rounded rectangle path: from the left middle through the four corner arcs.
    static void drawRoundedRect(const Rect& rect, GraphicsContext& context, double radius);

    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string className() const override { return "CustomAlert"; }

    static Color fillColor;    // black
    static Color borderColor;  // light grey, 80 % opaque
};

}  // namespace gw
