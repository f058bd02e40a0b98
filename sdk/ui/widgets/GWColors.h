/*
 * Gives the user interface one place for its fixed colours, each built anew on every call with no
 * shared state.
 */
#pragma once
// The SDK's shared colours.

#include "platform/ui/Color.h"

namespace gw {

class GWColors {
public:
    // Channels are written on the 0 to 255 scale and divided by 255.0; an integer divisor would
    // cut 24 / 255 down to 0.
    static Color darkGreen() { return Color::rgb(24 / 255.0, 81 / 255.0, 80 / 255.0); }
    static Color middleGreen() { return Color::rgb(60 / 255.0, 110 / 255.0, 81 / 255.0); }
    static Color brightGreen() { return Color::rgb(174 / 255.0, 242 / 255.0, 184 / 255.0); }
    static Color yellow() { return Color::rgb(254 / 255.0, 241 / 255.0, 97 / 255.0); }
    // Level 0 is black, and the second argument is the opacity.
    static Color semiTransparentBlack() { return Color::white(0, 0.5); }
    static Color lightBlue() { return Color::rgb(10 / 255.0, 116 / 255.0, 180 / 255.0); }
    static Color navBarColor() { return Color::rgb(128 / 255.0, 128 / 255.0, 128 / 255.0); }
    static Color defaultGreyColor() { return Color::white(186 / 255.0); }
};

}  // namespace gw
