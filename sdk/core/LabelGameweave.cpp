/*
 * Builds each standard label through one helper, which sets the font and the grey, so the public
 * operations differ just in the pair they pass. The table header alone goes on to add a shadow to
 * the label it gets back.
 */
#include "sdk/core/LabelGameweave.h"

namespace gw {
namespace {

// Grey levels are given out of 255.
Ref<Label> styled(Font font, int whiteLevel) {
    auto label = make<Label>(Rect{});
    label->setFont(font);
    // The level becomes a fraction, 89 / 255.0 or about 0.349. The divisor must stay a double: in
    // whole numbers each level below 255 would give 0, black.
    label->setTextColor(Color::white(whiteLevel / 255.0, 1));
    return label;
}

}  // namespace

Ref<Label> LabelGameweave::labelForTitleText() { return styled(Font::boldSystem(14), 89); }
Ref<Label> LabelGameweave::labelForExplanationText() { return styled(Font::system(12), 89); }
Ref<Label> LabelGameweave::labelForHeadlineText() { return styled(Font::boldSystem(18), 89); }
Ref<Label> LabelGameweave::labelForSmallText() { return styled(Font::boldSystem(12), 89); }
Ref<Label> LabelGameweave::labelForTableSubtext1() { return styled(Font::boldSystem(12), 119); }
Ref<Label> LabelGameweave::labelForTableSubtext2() { return styled(Font::italicSystem(12), 119); }
Ref<Label> LabelGameweave::labelForTableItemWithSubtext() { return styled(Font::boldSystem(14), 89); }
Ref<Label> LabelGameweave::labelForTableItem() { return styled(Font::boldSystem(16), 89); }

Ref<Label> LabelGameweave::labelForTableHeader() {
    Ref<Label> label = styled(Font::boldSystem(17), 231);
    label->setShadowColor(Color::white(134 / 255.0, 1));
    label->setShadowOffset(Point{0, 1});
    return label;
}

}  // namespace gw
