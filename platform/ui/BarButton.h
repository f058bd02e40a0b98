#pragma once
// A navigation bar's button of one of the phone's standard kinds ("Done", "Cancel", ...): a rounded,
// bordered button in a darker shade of the bar's tint, "Done" in the phone's blue. It draws its own
// shape, so that a picture laid behind the bar's items does not hide it.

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
    Refresh = 13,
};

class BarButton : public Button {
public:
    explicit BarButton(BarButtonSystemItem item);

    BarButtonSystemItem systemItem() const { return item_; }
    // The words (or sign) a kind shows.
    static std::string titleOf(BarButtonSystemItem item);

    // The bar's tint, which the button darkens; the navigation bar gives it its own.
    void setTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    BarButtonSystemItem item_;
    Color tint_ = Color::rgb(0.43, 0.52, 0.64);
};

}  // namespace gw
