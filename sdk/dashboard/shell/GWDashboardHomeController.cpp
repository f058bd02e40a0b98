/*
 * Builds a plain page with the application's display name over a status line, and rewrites that
 * line each time the page is about to appear, from the local user, the stored last name and the
 * online state.
 */
#include "sdk/dashboard/shell/GWDashboardHomeController.h"

#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/widgets/GWColors.h"

namespace gw {

GWDashboardHomeController::GWDashboardHomeController() {
    setTitle("Gameweave");
    GWNavigationController::addCloseButtonToViewController(this, [] { Gameweave::dismissDashboard(); });
}

void GWDashboardHomeController::loadView() {
    auto v = make<View>(Rect(0, 0, 480, 276));
    v->setBackgroundColor(Color::clear());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto title = make<Label>(Rect(10, 40, 460, 30));
    title->setText(GameweaveSession::applicationDisplayName());
    title->setFont(Font::boldSystem(22));
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(GWColors::darkGreen());
    title->setBackgroundColor(Color::clear());
    title->setAutoresizingMask(FlexibleWidth);
    v->addSubview(title);
    mPlayerLabel = make<Label>(Rect(10, 90, 460, 60));
    mPlayerLabel->setNumberOfLines(0);
    mPlayerLabel->setFont(Font::system(16));
    mPlayerLabel->setTextAlignment(TextAlignment::Center);
    mPlayerLabel->setBackgroundColor(Color::clear());
    mPlayerLabel->setAutoresizingMask(FlexibleWidth);
    v->addSubview(mPlayerLabel);
    setView(v);
}

void GWDashboardHomeController::viewWillAppear(bool animated) {
    GWViewController::viewWillAppear(animated);
    // The result is dropped: the call is there to have loadView build mPlayerLabel before its text
    // is set below.
    view();
    Ref<GWUser> user = GameweaveUserOptions::localUser();
    // A local user with an empty name falls back to the stored name, just as a missing user does.
    // The welcome and offline texts therefore show only when neither source has a name.
    std::string name = user && !user->name().empty() ? user->name() : GameweaveUserOptions::lastLoggedInUserName();
    if (name.empty()) {
        mPlayerLabel->setText(Gameweave::isOnline() ? "Welcome to Gameweave" : "You are offline");
    } else {
        mPlayerLabel->setText("Logged in as " + name + (Gameweave::isOnline() ? "" : " (offline)"));
    }
}

}  // namespace gw
