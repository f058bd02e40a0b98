#pragma once
// A strip across the top of a page's background that tells the player about the page itself (the
// server out of reach, say), in front of the rows beneath it. Hidden until shown. Main thread only.

#include <string>

#include "platform/ui/Label.h"

namespace gw {

class GWNoticeLabel : public Label {
public:
    static constexpr double kHeight = 40;

    explicit GWNoticeLabel(double width);

    // Shows `text` across the top of the superview, in front of its other views; empty text hides it.
    void show(const std::string& text);

    std::string className() const override { return "GWNoticeLabel"; }
};

}  // namespace gw
