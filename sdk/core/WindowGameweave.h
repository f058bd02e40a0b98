#pragma once
// What the window knows of the on-screen keyboard. Main thread only.

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace gw {

struct WindowGameweave {
    // The keyboard's size from the user information of a keyboard notification ("width" and
    // "height"). A side that is missing, not a number, negative or not finite reads as 0.
    static Size GWgetKeyboardSize(const Value& userInfo);
};

}  // namespace gw
