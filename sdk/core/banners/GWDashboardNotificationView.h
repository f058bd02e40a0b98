#pragma once
// The thin strip dashboard pages place at their top: one line of text, centred with a disclosure
// arrow after it, over a stretching background, 21 points high and as wide as the screen the
// dashboard uses. It does not animate. Main thread only.

#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace gw {

class GWDashboardNotificationView : public View {
public:
    static constexpr double kHeight = 21;

    // A strip showing `text` (cut to a safe length).
    explicit GWDashboardNotificationView(const std::string& text);
    static Ref<GWDashboardNotificationView> notificationWithText(const std::string& text);

    Label* label() const { return mLabel.get(); }
    ImageView* arrow() const { return mArrow.get(); }

private:
    Ref<Label> mLabel;
    Ref<ImageView> mArrow;
};

}  // namespace gw
