#pragma once
// A running SDK against the loopback Gameweave server with the dashboard shell installed, the game's
// landscape window as the presentation window and a logged-in, approving player. Time moves only with
// the run loop's virtual clock.

#include "platform/ui/Application.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/dashboard/shell/GWDashboardPresentation.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/helpers/GameweaveRootController.h"
#include "tests/sdk/gameweave/FacadeSupport.h"

namespace gw::testing {

struct DashboardEvents : RecordingGame {
    void dashboardWillAppear() override { events.push_back("will appear"); }
    void dashboardDidAppear() override { events.push_back("did appear"); }
    void dashboardWillDisappear() override { events.push_back("will disappear"); }
    void dashboardDidDisappear() override { events.push_back("did disappear"); }
};

class ShellFixture : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        ViewAnimation::reset();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        window->makeKeyAndVisible();
        GWDashboardPresentation::install();
        GameweaveUserOptions::setUserApprovedWeave();
    }
    void TearDown() override {
        Gameweave::shutdown();
        GameweaveHost::Shell::install(nullptr);
        GameweaveRootController::install({});  // the shell's root goes with its test
        window->setHidden(true);
        FacadeFixture::TearDown();
    }
    // Starts the SDK with the game's settings (landscape dashboard, the window) and waits for its login.
    void startAndLogIn() {
        const size_t before = events.logins();
        GameweaveSettingsDictionary settings;
        settings.values.set(GameweaveSettingDashboardOrientation, Value(3));
        settings.presentationWindow = window;
        Ref<GWDelegatesContainer> delegates = GWDelegatesContainer::containerWithGameweaveDelegate(&events, nullptr, &events);
        Gameweave::initializeWithProductKey(kProductKey, kProductSecret, "Brainloaf", settings, delegates.get());
        ASSERT_TRUE(loop().runUntil([&] { return events.logins() > before; }));
    }
    // Opens the dashboard and lets it slide all the way in.
    void openDashboard() {
        Gameweave::launchDashboard();
        loop().advance(0.6);
        ASSERT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
    }
    GWRootController* root() const { return GWDashboardPresentation::shared().root(); }

    DashboardEvents events;
    Ref<Window> window = make<Window>();
    ViewDriver driver;
};

}  // namespace gw::testing
