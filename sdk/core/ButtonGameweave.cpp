/*
 * Gives a button one look by calling its per-state setter once for each state in a fixed table.
 */
#include "sdk/core/ButtonGameweave.h"

namespace gw {
namespace {

// Both tables hold the same four states and differ only in order; a state added to one is not
// covered by the setters that use the other.
constexpr unsigned kImageStates[] = {StateNormal, StateDisabled, StateSelected, StateHighlighted};
constexpr unsigned kTitleStates[] = {StateNormal, StateHighlighted, StateDisabled, StateSelected};

}  // namespace

void ButtonGameweave::setBackgroundImageForAllStates(Button& button, const Ref<Picture>& image) {
    for (unsigned state : kImageStates) button.setBackgroundImage(image, state);
}

void ButtonGameweave::setTitleShadowColorForAllStates(Button& button, Color color) {
    for (unsigned state : kImageStates) button.setTitleShadowColor(color, state);
}

void ButtonGameweave::setTitleColorForAllStates(Button& button, Color color) {
    for (unsigned state : kTitleStates) button.setTitleColor(color, state);
}

void ButtonGameweave::setTitleForAllStates(Button& button, const std::string& title) {
    for (unsigned state : kTitleStates) button.setTitle(title, state);
}

void ButtonGameweave::setTitleShadowOffsetSafe(Button& button, Size offset) {
    // A button without a title label is left unchanged.
    if (Label* label = button.titleLabel()) label->setShadowOffset(Point{offset.width, offset.height});
}

}  // namespace gw
