#pragma once
// A horizontal slider: a thumb moved along a track between a minimum and a maximum value.

#include <map>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace gw {

class Slider : public Control {
public:
    explicit Slider(const Rect& frame = {});

    float value() const { return value_; }
    // Clamped to the range. Sends no action.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return min_; }
    void setMinimumValue(float v);
    float maximumValue() const { return max_; }
    void setMaximumValue(float v);
    // Continuous: value-changed while dragging; otherwise once when the thumb is let go.
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool on) { continuous_ = on; }

    void setMinimumTrackImage(const Ref<Image>& image, unsigned state = StateNormal);
    void setMaximumTrackImage(const Ref<Image>& image, unsigned state = StateNormal);
    void setThumbImage(const Ref<Image>& image, unsigned state = StateNormal);
    Image* minimumTrackImage(unsigned state = StateNormal) const;
    Image* maximumTrackImage(unsigned state = StateNormal) const;
    Image* thumbImage(unsigned state = StateNormal) const;

    // Where the thumb is drawn and where it can be grabbed, in the slider's coordinates.
    Rect thumbRect() const;
    Rect trackRect() const;
    // The x (own coordinates) of the thumb's centre for `value`.
    double thumbCenterX(float value) const;

    // The thumb may stand out of a thin slider: touches within its height count.
    bool pointInside(Point point, const TouchEvent* event) const override;
    bool beginTracking(Touch& touch, const TouchEvent& event) override;
    bool continueTracking(Touch& touch, const TouchEvent& event) override;
    void endTracking(Touch& touch, const TouchEvent& event) override;
    void cancelTracking(const TouchEvent& event) override;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string stateDescription() const override;

private:
    Size thumbSize() const;
    static Image* lookup(const std::map<unsigned, Ref<Image>>& m, unsigned state);
    float value_ = 0, min_ = 0, max_ = 1;
    bool continuous_ = true;
    std::map<unsigned, Ref<Image>> minTrack_, maxTrack_, thumb_;
    double grabOffset_ = 0;
    float valueAtGrab_ = 0;
};

}  // namespace gw
