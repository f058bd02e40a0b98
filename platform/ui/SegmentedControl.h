#pragma once
// A row of segments, each a title or a picture, of which a tap picks one and reports value-changed.
// A momentary control keeps no segment picked: the tapped one lights only while the finger is on it,
// and the control reads as that segment's pick only while its actions run. The bar style is the one
// a navigation bar carries: 30 points high, the segments in a darker shade of the bar's tint with a
// line between them. Main thread only.

#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"

namespace gw {

// The phone's numbering of the control's styles.
enum class SegmentedControlStyle {
    Plain = 0,
    Bordered = 1,
    Bar = 2,
};

class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;
    static constexpr double kBarHeight = 30;

    // One segment: its words, or (with no words) its picture.
    struct Item {
        std::string title;
        Ref<Picture> image;
    };

    // Sized to fit the items (see sizeToFit).
    explicit SegmentedControl(std::vector<Item> items);

    int numberOfSegments() const { return static_cast<int>(items_.size()); }
    std::string titleForSegment(int index) const;
    Picture* imageForSegment(int index) const;

    // The picked segment, or kNoSegment. Setting it sends no action.
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on) { momentary_ = on; }
    SegmentedControlStyle segmentedControlStyle() const { return style_; }
    void setSegmentedControlStyle(SegmentedControlStyle style);
    // The bar style's colour, darkened as a bar button's is.
    Color tintColor() const { return tint_; }
    void setTintColor(Color tint) { tint_ = tint; }

    // The segment under `point` (in the control's space), or kNoSegment.
    int segmentAtPoint(Point point) const;
    // Equal widths, each the widest item's words or picture plus padding; 30 high in the bar style,
    // 44 otherwise.
    Size sizeThatFits(Size size) const override;

    bool beginTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    bool continueTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    void endTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    void cancelTracking(const ViewTouchEvent& event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayText() const override;

private:
    Rect segmentRect(int index) const;

    std::vector<Item> items_;
    int selected_ = kNoSegment;
    int pressed_ = kNoSegment;  // the segment under the finger while it is down
    bool momentary_ = false;
    SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
    Color tint_ = Color::rgb(0.43, 0.52, 0.64);
};

}  // namespace gw
