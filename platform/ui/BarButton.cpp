#include "platform/ui/BarButton.h"

#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"

namespace gw {

BarButton::BarButton(BarButtonSystemItem item) : item_(item) {
    titleLabel()->setFont(Font::boldSystem(item == BarButtonSystemItem::Add || item == BarButtonSystemItem::Refresh ? 18 : 12));
    setTitle(titleOf(item));
}

std::string BarButton::titleOf(BarButtonSystemItem item) {
    switch (item) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Add: return "+";
    case BarButtonSystemItem::Refresh: return "\u21bb";
    }
    return "";
}

void BarButton::draw(GraphicsContext& ctx, const Rect& rect) {
    const Rect b = bounds().insetBy(0.5, 0.5);
    // "Done" confirms: it stands out in the phone's blue whatever the bar's tint.
    Color fill = item_ == BarButtonSystemItem::Done ? Color::rgb(0.16, 0.38, 0.85)
                                                    : Color{tint_.r * 0.8, tint_.g * 0.8, tint_.b * 0.8, 1};
    ctx.setFillColor(fill);
    ctx.setStrokeColor(Color::white(0, 0.4));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addRoundedRect(b, 5);
    ctx.fillAndStrokePath();
    Button::draw(ctx, rect);  // the pressed state
}

}  // namespace gw
