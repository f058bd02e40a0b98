#pragma once
// Showing and hiding the status bar. Main thread only.

#include "platform/ui/Application.h"

namespace gw {

struct ApplicationGameweave {
    // Hides or shows `application`'s status bar, fading when `animated` and at once otherwise.
    static void GWhideStatusBar(Application& application, bool hidden, bool animated);
};

}  // namespace gw
