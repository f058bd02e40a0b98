#pragma once
// The dashboard's standard text styles: each operation answers a new label with a zero frame, its
// font and an opaque grey text colour. Main thread only.

#include "platform/ui/Label.h"

namespace gw {

struct LabelGameweave {
    static Ref<Label> labelForTitleText();             // bold 14, grey 89
    static Ref<Label> labelForExplanationText();       // 12, grey 89
    static Ref<Label> labelForHeadlineText();          // bold 18, grey 89
    static Ref<Label> labelForSmallText();             // bold 12, grey 89
    static Ref<Label> labelForTableSubtext1();         // bold 12, grey 119
    static Ref<Label> labelForTableSubtext2();         // italic 12, grey 119
    static Ref<Label> labelForTableItemWithSubtext();  // bold 14, grey 89
    static Ref<Label> labelForTableItem();             // bold 16, grey 89
    // Bold 17, light grey 231, with a grey 134 shadow one point below.
    static Ref<Label> labelForTableHeader();
};

}  // namespace gw
