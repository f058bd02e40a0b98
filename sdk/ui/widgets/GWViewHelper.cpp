/*
 * Walks view trees for pages, forms and tables. The three searches share one recursive helper and
 * differ only in the test they hand it, while the functions that set delegates and return keys
 * change the fields they meet. Nothing is stored between calls, and a null view ends each function
 * early.
 */
#include "sdk/ui/widgets/GWViewHelper.h"

#include <algorithm>

#include "platform/ui/TextView.h"

namespace gw {
namespace {

// Tests the view before its subviews and stops at the first match, so a parent wins over its
// children and an earlier subview's whole tree over a later sibling.
template <typename Visit>
View* findFirst(View* view, const Visit& matches) {
    if (!view) return nullptr;
    if (matches(view)) return view;
    for (const Ref<View>& sub : view->subviews())
        if (View* found = findFirst(sub.get(), matches)) return found;
    return nullptr;
}

}  // namespace

View* GWViewHelper::findViewByTag(View* view, int tag) {
    return findFirst(view, [tag](View* v) { return v->tag() == tag; });
}

ScrollView* GWViewHelper::findFirstScrollView(View* view) {
    // A text view (a scroll view here) scrolls its own text and is never the page's container: taken
    // as one, it would get a content size made from its subviews (none), and its text could no longer
    // scroll, and a form would shrink it under the keyboard.
    return static_cast<ScrollView*>(
        findFirst(view, [](View* v) { return dynamic_cast<ScrollView*>(v) != nullptr && !dynamic_cast<TextView*>(v); }));
}

bool GWViewHelper::resignFirstResponder(View* view) {
    View* responder = findFirst(view, [](View* v) { return v->isFirstResponder(); });
    if (!responder) return false;
    responder->resignFirstResponder();
    return true;
}

// Fields that already have a delegate keep it, so a page can give one field its own before this
// call. The recursion reaches fields nested in plain container views.
void GWViewHelper::setAsDelegateForAllTextFields(TextFieldDelegate* fieldDelegate, TextViewDelegate* viewDelegate,
                                                 View* view) {
    if (!view) return;
    for (const Ref<View>& sub : view->subviews()) {
        if (auto* field = dynamic_cast<TextField*>(sub.get()); field && fieldDelegate && !field->delegate())
            field->setDelegate(fieldDelegate);
        if (auto* text = dynamic_cast<TextView*>(sub.get()); text && viewDelegate && !text->delegate())
            text->setDelegate(viewDelegate);
        setAsDelegateForAllTextFields(fieldDelegate, viewDelegate, sub.get());
    }
}

// The walk needs tags without gaps: with 1, 2 and 4 it ends at 3, and the field tagged 4 is left
// unchanged.
void GWViewHelper::setReturnKeyForAllTextFields(ReturnKeyType returnKeyType, View* view) {
    if (!view) return;
    TextField* last = nullptr;
    for (int tag = 1;; ++tag) {
        View* found = view->viewWithTag(tag);
        if (!found) break;
        if (auto* field = dynamic_cast<TextField*>(found)) {
            field->setReturnKeyType(ReturnKeyType::Next);
            last = field;
        } else {
            // Another control follows the last field seen, so that field keeps Next: fields at 1
            // and 2 with a text view at 3 leave nobody with the final key.
            last = nullptr;
        }
    }
    if (last) last->setReturnKeyType(returnKeyType);
}

void GWViewHelper::scrollFieldIntoView(ScrollView* scroll, View* field) {
    if (!scroll || !field) return;
    Rect f = field->frame();
    View* super = field->superview();
    // Only one level of nesting is converted to the scroll view's coordinates.
    if (super && super != scroll) f = Rect(f.x() + super->frame().x(), f.y() + super->frame().y(), f.width(), f.height());
    Point offset = scroll->contentOffset();
    double h = scroll->bounds().height();
    // Moves no further than needed, and not at all for a visible field. With offset 0 and height
    // 200, a field from 230 to 260 gives offset 60.
    if (f.minY() < offset.y) offset.y = f.minY();
    else if (f.maxY() > offset.y + h) offset.y = f.maxY() - h;
    scroll->setContentOffset(offset, true);
}

Size GWViewHelper::sizeThatFitsTight(View* view) {
    Size size;
    if (!view) return size;
    for (const Ref<View>& sub : view->subviews()) {
        Rect f = sub->frame();
        size.width = std::max(size.width, f.maxX());
        size.height = std::max(size.height, f.maxY());
    }
    return size;
}

}  // namespace gw
