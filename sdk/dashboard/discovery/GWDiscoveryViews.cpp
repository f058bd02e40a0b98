/*
 * Creates a label in the area's style and adds it to `parent`, which must not be null, then
 * returns it for further changes.
 */
#include "sdk/dashboard/discovery/GWDiscoveryViews.h"

#include "platform/ui/Font.h"

namespace gw {

Ref<Label> gwDiscoveryLabel(View* parent, const Rect& frame, double size, bool bold) {
    auto label = make<Label>(frame);
    label->setFont(bold ? Font::boldSystem(size) : Font::system(size));
    label->setTextColor(Color::rgb(0.17, 0.17, 0.2));
    label->setBackgroundColor(Color::clear());
    parent->addSubview(label);
    return label;
}

}  // namespace gw
