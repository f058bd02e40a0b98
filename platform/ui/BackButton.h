#pragma once
// The navigation bar's back button: an arrow-ended button pointing left, in a darker shade of the
// bar's tint. It draws its own shape, so that a picture laid behind the bar's items (a styled bar)
// does not hide it.

#include "platform/ui/Button.h"

namespace gw {

class BackButton : public Button {
public:
    BackButton();
    void setTint(Color tint) { tint_ = tint; }
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    Color tint_ = Color::rgb(0.43, 0.52, 0.64);
};

}  // namespace gw
