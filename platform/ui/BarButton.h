#pragma once
// A navigation bar's button: one of the phone's standard kinds ("Done", "Cancel", the Compose pencil,
// ...) or a title of the page's own, in the bordered style (a rounded button in a darker shade of the
// bar's tint) or the done style (the same in the phone's blue; the standard "Done" has it). It draws
// its own shape, so that a picture laid behind the bar's items does not hide it. A bar item may also
// hold a view of the page's own (a segmented control): it then shows that view and nothing else.

#include <string>

#include "platform/ui/Button.h"

namespace gw {

// The phone's numbering of its standard bar button kinds.
enum class BarButtonSystemItem {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    Compose = 7,
    Refresh = 13,
};

// The phone's numbering of a bar button's styles (the plain style is a bare button, not a BarButton).
enum class BarButtonStyle {
    Bordered = 1,
    Done = 2,
};

class BarButton : public Button {
public:
    explicit BarButton(BarButtonSystemItem item);
    // A button showing `title` in `style`; its system item reads as Done or Cancel but is none.
    BarButton(const std::string& title, BarButtonStyle style);
    // An item showing `customView` (retained) at its own size; the view takes the touches.
    explicit BarButton(const Ref<View>& customView);

    // The standard kind; meaningless for a button made with a title of its own.
    BarButtonSystemItem systemItem() const { return item_; }
    BarButtonStyle style() const { return style_; }
    void setStyle(BarButtonStyle style) { style_ = style; }
    // The words (or sign) a kind shows; none for Compose, which shows a drawn pencil.
    static std::string titleOf(BarButtonSystemItem item);
    // The view of an item made with one, else null.
    View* customView() const { return customView_.get(); }
    // The width the bar gives the item when it is not its title's or picture's (a custom view's own,
    // the pencil's), else 0.
    double fixedWidth() const;

    // The bar's tint, which the button darkens; the navigation bar gives it its own.
    void setTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    void drawComposePencil(GraphicsContext& context, const Rect& box);

    BarButtonSystemItem item_;
    BarButtonStyle style_;
    Ref<View> customView_;
    Color tint_ = Color::rgb(0.43, 0.52, 0.64);
};

}  // namespace gw
