#pragma once
// A horizontal slider: a thumb moved along a track between a minimum and a maximum value.

#include <map>

#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"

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

    void setMinimumTrackImage(const Ref<Picture>& image, unsigned state = StateNormal);
    void setMaximumTrackImage(const Ref<Picture>& image, unsigned state = StateNormal);
    void setThumbImage(const Ref<Picture>& image, unsigned state = StateNormal);
    Picture* minimumTrackImage(unsigned state = StateNormal) const;
    Picture* maximumTrackImage(unsigned state = StateNormal) const;
    Picture* thumbImage(unsigned state = StateNormal) const;

    // Where the thumb is drawn and where it can be grabbed, in the slider's coordinates.
    Rect thumbRect() const;
    Rect trackRect() const;
    // The x (own coordinates) of the thumb's centre for `value`.
    double thumbCenterX(float value) const;

    // The thumb may stand out of a thin slider: touches within its height count.
    bool pointInside(Point point, const ViewTouchEvent* event) const override;
    bool beginTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    bool continueTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    void endTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    void cancelTracking(const ViewTouchEvent& event) override;

    Size sizeThatFits(Size size) const override;
    bool clipsDrawingToBounds() const override { return false; }
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string stateDescription() const override;

private:
    Size thumbSize() const;
    static Picture* lookup(const std::map<unsigned, Ref<Picture>>& m, unsigned state);
    float value_ = 0, min_ = 0, max_ = 1;
    bool continuous_ = true;
    std::map<unsigned, Ref<Picture>> minTrack_, maxTrack_, thumb_;
    double grabOffset_ = 0;
    float valueAtGrab_ = 0;
};

}  // namespace gw
