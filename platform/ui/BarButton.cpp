/*
 * Builds bar items from a standard kind, a title or a custom view, and paints the first two as
 * rounded boxes. The constructor settles item_, style_ and customView_, and draw and fixedWidth
 * choose by them. With a custom view, draw paints nothing and the subview fills the button.
 */
#include "platform/ui/BarButton.h"

#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"

namespace gw {

BarButton::BarButton(BarButtonSystemItem item)
    : item_(item), style_(item == BarButtonSystemItem::Done ? BarButtonStyle::Done : BarButtonStyle::Bordered) {
    titleLabel()->setFont(Font::boldSystem(item == BarButtonSystemItem::Add || item == BarButtonSystemItem::Refresh ? 18 : 12));
    setTitle(titleOf(item));
}

// The item is a filler that must not be Compose: otherwise fixedWidth would answer 36 and an empty
// title would bring up the pencil.
BarButton::BarButton(const std::string& title, BarButtonStyle style)
    : item_(style == BarButtonStyle::Done ? BarButtonSystemItem::Done : BarButtonSystemItem::Cancel), style_(style) {
    titleLabel()->setFont(Font::boldSystem(12));
    setTitle(title);
}

BarButton::BarButton(const Ref<View>& customView)
    : Button(customView ? Rect(0, 0, customView->frame().width(), customView->frame().height()) : Rect()),
      item_(BarButtonSystemItem::Done), style_(BarButtonStyle::Bordered), customView_(customView) {
    if (!customView_) return;
    // The base class already took the view's size; this moves the view to the button's origin, and
    // the mask below keeps it filling the button when the bar resizes it.
    customView_->setFrame(bounds());
    customView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(customView_);
}

double BarButton::fixedWidth() const {
    if (customView_) return customView_->frame().width();
    // Compose has an empty title, so measuring its text would give no width.
    return item_ == BarButtonSystemItem::Compose ? 36 : 0;
}

std::string BarButton::titleOf(BarButtonSystemItem item) {
    switch (item) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Add: return "+";
    case BarButtonSystemItem::Compose: return "";
    case BarButtonSystemItem::Refresh: return "\u21bb";
    }
    return "";
}

void BarButton::draw(GraphicsContext& ctx, const Rect& rect) {
    if (customView_) return;  // the view draws itself
    const Rect b = bounds().insetBy(0.5, 0.5);
    // The done style confirms: it stands out in the phone's blue whatever the bar's tint.
    Color fill = style_ == BarButtonStyle::Done ? Color::rgb(0.16, 0.38, 0.85)
                                                    : Color{tint_.r * 0.8, tint_.g * 0.8, tint_.b * 0.8, 1};
    ctx.setFillColor(fill);
    ctx.setStrokeColor(Color::white(0, 0.4));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addRoundedRect(b, 5);
    ctx.fillAndStrokePath();
    if (item_ == BarButtonSystemItem::Compose && title().empty()) drawComposePencil(ctx, b);
    Button::draw(ctx, rect);  // the pressed state
}

// A sheet (a square open at its top right) with a pencil laid across that corner, in white.
void BarButton::drawComposePencil(GraphicsContext& ctx, const Rect& box) {
    const double side = 16;
    // Centres the 16-point sheet: a box with its middle at (18, 15) puts the top left corner at
    // (10, 7).
    const double x = box.midX() - side / 2, y = box.midY() - side / 2;
    // Keeps the white stroke and the line widths from reaching Button::draw, which runs next.
    ctx.save();
    ctx.setStrokeColor(Color::white(1));
    ctx.setLineWidth(1.5);
    ctx.beginPath();
    ctx.moveTo(x + side * 0.55, y);
    ctx.lineTo(x, y);
    ctx.lineTo(x, y + side);
    ctx.lineTo(x + side, y + side);
    ctx.lineTo(x + side, y + side * 0.45);
    ctx.strokePath();
    ctx.setLineWidth(3);
    ctx.beginPath();
    ctx.moveTo(x + side * 0.35, y + side * 0.65);
    ctx.lineTo(x + side + 2, y - 2);
    ctx.strokePath();
    ctx.restore();
}

}  // namespace gw
