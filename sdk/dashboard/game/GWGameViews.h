#pragma once
// The small view makers the game's pages and cells share: their labels and colours.

#include "platform/ui/Label.h"

namespace gw {

// The pages' text colours: titles and names, and secondary text.
inline Color gwGameTitleColor() { return Color::rgb(0.1, 0.2, 0.12); }
inline Color gwGameDetailColor() { return Color::rgb(0.35, 0.35, 0.35); }

// A label with the system font (bold or not) of `size` points in `color` on a clear background,
// tagged `tag`, added to `parent`.
inline Ref<Label> gwAddLabel(View* parent, const Rect& frame, double size, bool bold, Color color, int tag = 0) {
    auto l = make<Label>(frame);
    l->setTag(tag);
    l->setFont(bold ? Font::boldSystem(size) : Font::system(size));
    l->setTextColor(color);
    l->setBackgroundColor(Color::clear());
    parent->addSubview(l);
    return l;
}

}  // namespace gw
