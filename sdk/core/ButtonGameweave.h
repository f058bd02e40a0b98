#pragma once
// Setting one look on every state of a button at once. Main thread only.

#include <string>

#include "platform/ui/Button.h"

namespace gw {

struct ButtonGameweave {
    // Normal, disabled, selected, highlighted. `image` is retained by the button; null clears.
    static void setBackgroundImageForAllStates(Button& button, const Ref<Picture>& image);
    // Normal, disabled, selected, highlighted.
    static void setTitleShadowColorForAllStates(Button& button, Color color);
    // Normal, highlighted, disabled, selected.
    static void setTitleColorForAllStates(Button& button, Color color);
    // Normal, highlighted, disabled, selected.
    static void setTitleForAllStates(Button& button, const std::string& title);
    // Sets the shadow offset of the button's title label (the label draws the title's shadow).
    static void setTitleShadowOffsetSafe(Button& button, Size offset);
};

}  // namespace gw
