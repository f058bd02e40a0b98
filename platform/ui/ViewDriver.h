#pragma once
// Drives the view layer as a player would, for tests: finds views by class, tag or text, reads them,
// and taps, drags, slides and presses through the real touch path (the application's windows, hit
// testing and controls). Acting runs pending layout first; it does not advance time (tests advance
// the main loop's clock themselves: alerts fade out and sheets slide away over a fraction of a
// second), except that a tap on a view something else covers waits, as a player would, for the
// cover to go: on a virtual clock it lets up to a second pass, in steps of 0.05 s, and then taps
// whatever is there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"

namespace gw {

class Slider;
class TextField;
class Switch;
class View;

class ViewDriver {
public:
    // Every view on screen (not hidden, not fully transparent, in a visible window), back to front.
    std::vector<View*> visibleViews() const;
    // The front-most visible view that matches, or null.
    View* findByTag(int tag) const;
    View* findByText(std::string_view text) const;
    View* findByClass(std::string_view className) const;
    std::vector<View*> findAllByClass(std::string_view className) const;
    template <typename T>
    T* findOfType() const {
        auto views = visibleViews();
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (auto* v = dynamic_cast<T*>(*it)) return v;
        return nullptr;
    }

    // Where `view` is as the player sees it (display points).
    static Rect frameOnDisplay(const View* view);
    // Where `view` is in window space (portrait points).
    static Rect frameInWindowSpace(const View* view);
    static std::string textOf(const View* view);
    static std::string stateOf(const View* view);
    // Whether the view and every ancestor are shown and its window is visible.
    static bool isOnScreen(const View* view);

    // A tap (down and up) on the display pixel at `displayPoint`, touched at the pixel's centre as the
    // mouse does (so code that truncates touch points gets the pixel back). Answers the view that
    // received it, or null.
    View* tapAtDisplayPoint(Point displayPoint);
    // A tap at the centre of `view`, wherever it is, once nothing covers it (see above); answers the
    // view that received it (another view when something still covers it).
    View* tap(const View* view);
    // A finger put down at `from`, moved in `steps` steps to `to` and lifted (display pixels, touched
    // at their centres).
    View* drag(Point from, Point to, int steps = 4);
    // Drags the thumb to `value`. Answers false when the slider is not on screen.
    bool moveSlider(Slider* slider, float value);
    // Taps the switch. Answers false when it is not on screen.
    bool flipSwitch(Switch* sw);
    // Taps the button titled `title` of the front-most alert or action sheet, or else of any button on
    // screen. Answers false when there is none.
    bool pressButton(std::string_view title);
    // Taps the field (unless it is editing already) and types `text` into it, character by character.
    // Answers false when the field is not on screen or does not start editing.
    bool typeText(TextField* field, std::string_view text);
    // The return key on the field that is editing; false when none is.
    bool pressReturn();
    // Scrolls the row into view and taps it. Answers false when the row does not exist.
    bool tapTableRow(TableView* table, IndexPath path);

    // One line a visible view, indented by depth: class, tag, display frame, text and state.
    std::string describe() const;

private:
    // The view a touch at `windowPoint` would go to, or null.
    static View* viewAt(Point windowPoint);

    long nextTouchId_ = 1;
};

}  // namespace gw
