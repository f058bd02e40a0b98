#pragma once
// Finding one's way back in a navigation stack. Main thread only.

#include "platform/ui/NavigationController.h"

namespace gw {

struct NavigationControllerGameweave {
    // The controller just below `controller` in `navigation`'s stack, not retained for the caller;
    // null when `controller` is the bottom one or not in the stack.
    static ViewController* previousViewController(const NavigationController& navigation,
                                                  const ViewController* controller);
};

}  // namespace gw
