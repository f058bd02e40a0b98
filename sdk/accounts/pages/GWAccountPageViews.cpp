/*
 * Builds the root views and labels of the account pages, so that these share one look and resize
 * alike.
 */
#include "sdk/accounts/pages/GWAccountPageViews.h"

#include "platform/ui/Font.h"

namespace gw {

Ref<View> gwAccountPageRoot(Size size) {
    auto root = make<View>(Rect(0, 0, size.width, size.height));
    root->setBackgroundColor(Color::clear());
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    return root;
}

Ref<Label> gwAccountPageLabel(View* parent, const Rect& frame, double size, bool bold) {
    auto label = make<Label>(frame);
    label->setFont(bold ? Font::boldSystem(size) : Font::system(size));
    label->setTextColor(Color::white(1));
    label->setBackgroundColor(Color::clear());
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    // Only the width follows the parent. The height stays as given in `frame`, so the caller has
    // to leave room for the wrapped lines.
    label->setAutoresizingMask(FlexibleWidth);
    parent->addSubview(label);
    return label;
}

}  // namespace gw
