#pragma once
// Free functions over a view tree that the pages and the table and form bases share. Searches are
// depth first and visit subviews back to front (in their order). Main thread only.

#include <string_view>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace gw {

class GWViewHelper {
public:
    // The view itself when its tag matches, else the first match in the subviews' trees; null if none.
    static View* findViewByTag(View* view, int tag);
    // The view itself or its nearest superview that is a T; null if none.
    template <typename T>
    static T* findSuperviewByClass(View* view) {
        for (View* v = view; v; v = v->superview())
            if (auto* t = dynamic_cast<T*>(v)) return t;
        return nullptr;
    }
    // The view itself when it is a scroll view, else the first one in the subviews' trees; null if none.
    // Text views do not count: they scroll their own text.
    static ScrollView* findFirstScrollView(View* view);
    // Makes the first responder in the tree (the view included) resign; true if one was found.
    static bool resignFirstResponder(View* view);
    // Every text field and text view below `view` (not the view itself) without a delegate gets the
    // delegate of its kind (not retained; null leaves that kind alone).
    static void setAsDelegateForAllTextFields(TextFieldDelegate* fieldDelegate, TextViewDelegate* viewDelegate, View* view);
    // Tags 1, 2, 3, ... until one finds nothing: text fields get the return key Next, and the last
    // text field gets `returnKeyType` unless another kind of tagged view follows it.
    static void setReturnKeyForAllTextFields(ReturnKeyType returnKeyType, View* view);
    // Scrolls `field` into view in `scroll` (animated): its frame, shifted by its superview's origin when
    // the superview is not the scroll view itself.
    static void scrollFieldIntoView(ScrollView* scroll, View* field);
    // The largest right and bottom edges over the direct subviews' frames; zero without any.
    static Size sizeThatFitsTight(View* view);
};

}  // namespace gw
