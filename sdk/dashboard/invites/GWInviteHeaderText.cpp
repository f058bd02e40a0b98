/*
 * Gives a header label bold white text with a black shadow on a clear background; a null label is
 * ignored.
 */
#include "sdk/dashboard/invites/GWInviteHeaderText.h"

#include "platform/ui/Label.h"

namespace gw {

void dressInviteHeaderText(Label* label) {
    if (!label) return;
    label->setFont(Font::boldSystem(14));
    label->setTextColor(Color::white(1));
    label->setShadowColor(Color::black());
    label->setShadowOffset(Point{0, 1});
    label->setBackgroundColor(Color::clear());
}

}  // namespace gw
