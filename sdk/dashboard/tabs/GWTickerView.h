#pragma once
// The one-line news ticker above the dashboard's tabs: a bar with a close button at its right end, in
// which one message at a time scrolls from just past the right edge to just past the left at 75 points
// a second. Text given while a message scrolls is dropped; the delegate hears when a scroll ends (it
// then hands the next message) and when the close button is tapped. Main thread only.

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace gw {

class GWTickerViewDelegate {
public:
    virtual ~GWTickerViewDelegate() = default;
    virtual void textFinishedScrolling() {}
    virtual void onXPressed() {}
    // Whether the close button is for this delegate (the button does nothing otherwise).
    virtual bool respondsToOnXPressed() const { return true; }
};

class GWTickerView : public View {
public:
    static constexpr double kPointsPerSecond = 75;

    // A ticker over `frame` whose close button reports to `delegate` (not retained; may be null).
    GWTickerView(GWTickerViewDelegate* delegate, const Rect& frame);
    explicit GWTickerView(const Rect& frame = {});
    // A ticker made by class name is set up here: laid out over `frame`, its close button reporting to
    // `delegate`.
    void initWithDelegate(GWTickerViewDelegate* delegate, const Rect& frame);
    std::string className() const override { return "GWTickerView"; }

    GWTickerViewDelegate* delegate() const { return mDelegate; }
    // Not retained; the owner clears it before it goes.
    void setDelegate(GWTickerViewDelegate* delegate);

    // Starts scrolling `text`, unless a message scrolls now.
    void setText(const std::string& text);
    // The message scrolling now, or an empty text.
    std::string text() const;
    // Ends the scroll under way at once, as if it had run out (the delegate hears it when it is set).
    // The scroll holds the view until it ends: an owner that goes stops it.
    void stopScrolling();
    bool scrollInProgress() const { return mScrollInProgress; }

    View* cropView() const { return mCropView.get(); }
    Label* label() const { return mLabel.get(); }
    Button* xButton() const { return mXButton.get(); }

private:
    void setUp();
    // The end of a scroll.
    void animationDidStop();

    Ref<ImageView> mBarView;
    Ref<View> mCropView;        // clips the scrolling text
    Ref<Label> mLabel;          // the message scrolling; null between messages
    Ref<Button> mXButton;
    GWTickerViewDelegate* mDelegate = nullptr;  // not retained
    bool mScrollInProgress = false;
};

}  // namespace gw
