#pragma once
// Shows alerts and action sheets above every other window: an alert-level window holds a container
// turned to the status bar's orientation, and each popup sits on a backdrop that covers the screen,
// so touches outside the popup go nowhere else.

#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace gw {

class Window;

class PopupPresenter {
public:
    // The container popups are placed in: the whole screen, turned to the status bar's orientation
    // (480 × 320 in landscape). Made, and the window shown, on first use.
    static View* container();
    // Puts `popup` in front on a backdrop of `dim` colour; the backdrop retains it.
    static void present(View* popup, Color dim);
    // Takes `popup` and its backdrop away; hides the window when nothing is left. Nothing when it is
    // not shown.
    static void dismiss(View* popup);
    // The backdrop of a shown popup, or null.
    static View* backdropOf(const View* popup);
    // Popups shown now, back to front.
    static std::vector<View*> popups();
    // The alert-level window, or null before the first popup.
    static Window* window();
    // Removes every popup and drops the window; for tests.
    static void reset();
};

}  // namespace gw
