#pragma once
// The labels of this area's pages and cells: the dashboard's dark text on a clear background.

#include "platform/ui/Label.h"

namespace gw {

// A label added to `parent` at `frame`, `size` points, bold when asked.
Ref<Label> gwDiscoveryLabel(View* parent, const Rect& frame, double size, bool bold);

}  // namespace gw
