#pragma once
// The location-sharing page: one switch that turns the sharing of the player's location on or off
// for the page hosting it, which must set the delegate. Turning it on starts the location tracker
// (distance unit 0: kilometres until the player says otherwise), then checks every second, from 3 s
// on, whether the location has arrived (the unit is no longer 0) and tells the delegate
// userSharedLocation when it has or when the checks run out: there are at most 15 checks in the life
// of the process, and they are not counted again. Turning it off stops sharing (distance unit 1, the
// tracker dropped) and leaves the delegate's loading screen to the delegate. Main thread only.

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

// What the hosting page answers.
class GWShareLocationControllerCallback {
public:
    virtual ~GWShareLocationControllerCallback() = default;
    virtual void showLoadingScreen() = 0;
    virtual void userSharedLocation() = 0;
};

class GWShareLocationController : public GWViewController, public ActionSheetDelegate {
public:
    static constexpr double kFirstCheckDelay = 3.0;
    static constexpr double kCheckInterval = 1.0;
    static constexpr int kMaximumChecks = 15;

    ~GWShareLocationController() override;

    void loadView() override;
    bool canReceiveCallbacksNow() const override { return true; }

    // The switch's action.
    void shareLocationChanged();
    void _reloadHostingView();

    // `delegate` is not retained.
    void setDelegate(GWShareLocationControllerCallback* delegate) { mDelegate = delegate; }
    GWShareLocationControllerCallback* delegate() const { return mDelegate; }
    Label* descriptionLabel() const { return mDescriptionLabel.get(); }
    Switch* shareLocationSwitch() const { return mShareLocationSwitch.get(); }
    // The checks made so far in this process.
    static int checksMade();
    std::string className() const override { return "GWShareLocationController"; }

private:
    Ref<Label> mDescriptionLabel;
    Ref<Switch> mShareLocationSwitch;
    GWShareLocationControllerCallback* mDelegate = nullptr;  // not retained
};

}  // namespace gw
