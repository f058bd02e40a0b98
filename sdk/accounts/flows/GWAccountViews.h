#pragma once
// The account pages build their views in code from these few pieces: the intro background, labels,
// entry fields and buttons in the dashboard's style. Main thread only.

#include <functional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

namespace GWAccountViews {

// The part of a page inside the account flow's content frame (the dashboard less the 6-point inset and
// the space the frame leaves below it); pages lay their content out in it.
Rect pageBounds();
// A page's root view: the unframed intro gradient over `bounds`, resizing with its superview.
Ref<View> background(const Rect& bounds);
// A label in `parent`: white on clear, `size` points, bold or not, centred unless told otherwise.
Ref<Label> label(View* parent, const Rect& frame, const std::string& text, double size, bool bold,
                 TextAlignment alignment = TextAlignment::Center);
// A rounded entry field tagged `tag` in `parent`.
Ref<TextField> field(View* parent, const Rect& frame, int tag, const std::string& placeholder, bool secure);
// A green (or red) push button in `parent` running `action` on touch-up inside. `target` identifies
// the action for removeTarget (not retained).
Ref<GWDefaultButton> button(View* parent, const Rect& frame, const std::string& title, const void* target,
                            std::function<void()> action, bool red = false);

}  // namespace GWAccountViews

}  // namespace gw
