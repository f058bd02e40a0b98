#pragma once
// The picture of the platform's detail-disclosure button (Button of type DetailDisclosure): a blue
// disc in a white ring with a white arrow pointing right, drawn centred in the button's bounds, darker
// while pressed. A button of that type is 29 × 31 points unless given a frame.

#include "platform/ui/Geometry.h"

namespace gw {

class GraphicsContext;

struct DetailDisclosureGlyph {
    static constexpr Size kButtonSize{29, 31};
    static void draw(GraphicsContext& context, const Rect& bounds, bool highlighted);
};

}  // namespace gw
