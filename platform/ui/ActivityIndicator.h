#pragma once
// The spinning wheel that says "working".

#include "platform/ui/View.h"

namespace gw {

// The phone's numbering.
enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicator : public View {
public:
    // Sized for its style (37 points for the large one, 20 otherwise); stopped and hidden.
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // Hidden whenever stopped (the default).
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);

    // Which of the twelve spokes is brightest now (turns once a second on the run loop's clock).
    int phase() const;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string stateDescription() const override { return animating_ ? "animating" : "stopped"; }

private:
    ActivityIndicatorStyle style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    double start_ = 0;
};

}  // namespace gw
