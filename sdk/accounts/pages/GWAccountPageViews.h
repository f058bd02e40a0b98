#pragma once
// The pieces this area's pages build their views from: a page's root view (clear, resizing with the
// dashboard) and white labels for the dashboard's dark page background. Main thread only.

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace gw {

// A clear root view of `size`, resizing with its superview.
Ref<View> gwAccountPageRoot(Size size);
// A label in `parent`: `size` points, bold or not, wrapping over as many lines as it needs.
Ref<Label> gwAccountPageLabel(View* parent, const Rect& frame, double size, bool bold);

}  // namespace gw
