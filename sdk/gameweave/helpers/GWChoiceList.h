#pragma once
// A modal list of labelled buttons over a dimmed screen: the player touches one and the delegate
// hears its index, or touches the dimmed background and hears -1. Choice i is a 100 × 20 button at
// (location.x, location.y + 20·i). The list answers once, then goes away without animation.
//
//   GWChoiceList::showChoiceListWithDelegate(this, {10, 50}, {"Reply", "Report"});
//
// Main thread only.

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"

namespace gw {

class GWChoiceListDelegate {
public:
    virtual ~GWChoiceListDelegate() = default;
    // The index of the touched choice, or -1 when the player touched outside every choice.
    virtual void userDidChoiceListWithAnswer(int answer) = 0;
};

class GWChoiceListController : public ViewController {
public:
    static constexpr double kButtonWidth = 100;
    static constexpr double kButtonHeight = 20;
    static constexpr double kBackgroundAlpha = 0.85;

    // `delegate` is not retained: it must outlive the list or clear itself with setDelegate(null).
    GWChoiceListController(GWChoiceListDelegate* delegate, Point location, std::vector<std::string> choices);

    // The dimmed full-screen background (touching it dismisses the list) and one button per choice.
    void loadView() override;
    // Answers -1.
    void dismissSelf();
    // Tells the delegate `answer`, then dismisses the list without animation. Only the first answer
    // counts; later ones (a second touch while the list goes) change nothing.
    void dismissWithAnswer(int answer);

    GWChoiceListDelegate* delegate() const { return mDelegate; }
    void setDelegate(GWChoiceListDelegate* delegate) { mDelegate = delegate; }
    const std::vector<std::string>& choices() const { return mChoices; }
    void setChoices(std::vector<std::string> choices) { mChoices = std::move(choices); }
    Point location() const { return mLocation; }
    void setLocation(Point location) { mLocation = location; }

    std::string className() const override { return "GWChoiceListController"; }

private:
    GWChoiceListDelegate* mDelegate;  // not retained
    std::vector<std::string> mChoices;
    Point mLocation;
    bool mAnswered = false;
};

// One choice: touched up inside, it answers its index to its list.
class GWChoiceButton : public Button {
public:
    // `list` is not retained (it owns this button through its view).
    GWChoiceButton(GWChoiceListController* list, const std::string& text, int value);

    void processButton();

    int returnValue() const { return mReturnValue; }
    void setReturnValue(int value) { mReturnValue = value; }
    GWChoiceListController* controller() const { return mController; }
    void setController(GWChoiceListController* controller) { mController = controller; }

    std::string className() const override { return "GWChoiceButton"; }

private:
    int mReturnValue;
    GWChoiceListController* mController;  // not retained
};

class GWChoiceList {
public:
    // Presents a new list modally, without animation, over the SDK's root controller. Without a root
    // controller, or while it already presents a page, nothing is shown and the delegate hears nothing:
    // answers false (logged).
    static bool showChoiceListWithDelegate(GWChoiceListDelegate* delegate, Point location,
                                           const std::vector<std::string>& choices);
};

}  // namespace gw
