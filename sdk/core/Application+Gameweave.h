#pragma once
// Showing and hiding the status bar the way the running system offers. Main thread only.

namespace gw {

struct ApplicationGameweave {
    // Hides or shows the shared application's status bar. The stand-in platform has a single call for
    // every system version and does not animate, so `animated` only says what the caller wished.
    static void GWhideStatusBar(bool hidden, bool animated);
};

}  // namespace gw
