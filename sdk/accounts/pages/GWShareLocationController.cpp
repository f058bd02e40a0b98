/*
 * Turns each flip of a switch into a change of the player's distance unit and, when switched on, a
 * chain of delayed checks on the main run loop. The unit is the only signal between this page and
 * the location code: _reloadHostingView reschedules itself while it is 0 and then reports to the
 * delegate.
 */
#include "sdk/accounts/pages/GWShareLocationController.h"

#include "sdk/accounts/pages/GWAccountPageViews.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"

namespace gw {
namespace {

// Checks for the location made in this process; never reset.
int gChecks = 0;

}  // namespace

// Pending checks capture a plain this and must not outlive the page.
GWShareLocationController::~GWShareLocationController() { RunLoop::main().cancelPerforms(this); }

int GWShareLocationController::checksMade() { return gChecks; }

void GWShareLocationController::loadView() {
    Ref<View> root = gwAccountPageRoot(Size{320, 416});
    mDescriptionLabel = gwAccountPageLabel(root.get(), Rect(20, 20, 280, 60), 14, false);
    mDescriptionLabel->setText("Share your location to see the players and scores near you.");
    mShareLocationSwitch = make<Switch>(Rect(113, 96, 94, 27));
    mShareLocationSwitch->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    mShareLocationSwitch->setOn(GameweaveUserOptions::userDistanceUnit() != 1);
    mShareLocationSwitch->addTarget(this, [this](Control&) { shareLocationChanged(); }, ValueChanged);
    root->addSubview(mShareLocationSwitch);
    setView(root);
    setTitle("Share Location");
}

void GWShareLocationController::shareLocationChanged() {
    if (mDelegate) mDelegate->showLoadingScreen();
    // Dropping the pending check keeps quick flips from running two chains at once, and keeps a
    // switch turned off from reporting a shared location.
    RunLoop::main().cancelPerforms(this);
    if (mShareLocationSwitch->isOn()) {
        GameweaveUserOptions::setUserDistanceUnit(0);
        GameweaveSession::startLocationManagerIfAllowed();
        RunLoop::main().performAfterDelay(kFirstCheckDelay, [this] { _reloadHostingView(); }, this);
    } else {
        GameweaveUserOptions::setUserDistanceUnit(1);
        GameweaveSession::setUserLocationTracker(nullptr);
    }
}

void GWShareLocationController::_reloadHostingView() {
    // With gChecks at 0 and no location arriving, the calls at 3 to 17 seconds raise it to 15 and
    // the one at 18 seconds reports. Any later attempt in the same process then reports at its
    // first call, after 3 seconds.
    if (GameweaveUserOptions::userDistanceUnit() == 0 && gChecks < kMaximumChecks) {
        ++gChecks;
        RunLoop::main().performAfterDelay(kCheckInterval, [this] { _reloadHostingView(); }, this);
        return;
    }
    if (mDelegate) mDelegate->userSharedLocation();
}

}  // namespace gw
