#pragma once
// The social pages against the loopback Gameweave server: the SDK started as the game starts it and
// logged in as a new player, a visible window showing a dashboard navigation controller, and helpers
// that drive the run loop until the server has answered.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/dashboard/social/GWSocialClasses.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "server/gameweave/ServerState.h"
#include "tests/sdk/dashboard/ActiveStackShell.h"
#include "tests/sdk/gameweave/FacadeSupport.h"

namespace gw::testing {

class SocialPagesFixture : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        Application::shared().reset();
        PopupPresenter::reset();
        Keyboard::reset();
        GameweaveUserOptions::setUserApprovedWeave();
        start();
        waitForLogins();
        // The login downloads the announcements itself: that reply lands before a test counts requests
        // or changes the world.
        ASSERT_TRUE(loop().runUntil([] {
            bool downloaded = false;
            GWAnnouncementService* service = GWAnnouncementService::sharedInstance();
            if (service)
                service->getIndexOnSuccess(GWDelegate(service, [&](Object*, Object* series, Object*) { downloaded = series != nullptr; }), {});
            return downloaded;
        }));
        loop().runUntilIdle();
        me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
        registerDashboardSocialClasses();
    }
    void TearDown() override {
        // Puts back the shell that was, unless the test installed another meanwhile.
        if (mStackShell && GameweaveHost::Shell::installed() == mStackShell.get())
            GameweaveHost::Shell::install(mStackShell->previous());
        mStackShell.reset();
        settle();  // slides under way end, so the pages they hold go
        if (HasFailure()) {
            for (const auto& r : server->requests()) std::printf("request %s %s -> %d\n", r.method.c_str(), r.path.c_str(), r.status);
            std::printf("alert: %s\n", alertMessage().c_str());
            if (nav) std::printf("top: %s\n", top() ? top()->className().c_str() : "none");
        }
        if (nav) nav->popToRootViewController(false);
        nav.reset();
        window.reset();
        PopupPresenter::reset();
        Application::shared().reset();
        Keyboard::reset();
        FacadeFixture::TearDown();
    }
    server::ServerState& state() { return server->state(); }

    // Shows `page` as the root of a dashboard navigation controller in a visible window.
    void show(const Ref<ViewController>& page) {
        window = make<Window>();
        nav = make<GWNavigationController>(page);
        if (mStackShell) GameweaveHost::Shell::install(mStackShell->previous());
        mStackShell = std::make_unique<ActiveStackShell>(GameweaveHost::Shell::installed(), nav.get());
        GameweaveHost::Shell::install(mStackShell.get());
        window->addSubview(nav->view());
        window->makeKeyAndVisible();
        settle();
    }
    // Lets slides and delayed calls finish (virtual time).
    void settle() { loop().advance(1.0); }
    // Runs the loop until `done` holds (the server answers on its own threads).
    bool until(const std::function<bool()>& done) { return loop().runUntil(done); }
    // Runs the loop until every request sent has had its reply handled.
    bool untilAnswered() {
        return until([] { return !GameweaveSession::provider() || GameweaveSession::provider()->pendingRequests().empty(); });
    }
    ViewController* top() const { return nav->topViewController(); }
    // The requests the server answered on `path` (with `method`).
    size_t requestsTo(const std::string& path, const std::string& method = "") const {
        size_t n = 0;
        for (const auto& r : server->requests()) n += r.path == path && (method.empty() || r.method == method);
        return n;
    }
    // Types `text` into the focused text entry, key by key, as the window's keyboard does.
    void typeIntoFocus(const std::string& text) {
        for (char c : text) Keyboard::type(KeyPress{KeyPress::Kind::Text, std::string(1, c)});
    }
    // The message of the alert shown now, or "" when none.
    std::string alertMessage() const {
        for (View* v : PopupPresenter::popups())
            if (auto* alert = dynamic_cast<AlertView*>(v)) return alert->message();
        return "";
    }
    void dismissAlerts() {
        for (View* v : PopupPresenter::popups())
            if (auto* alert = dynamic_cast<AlertView*>(v)) alert->dismissWithClickedButtonIndex(0, false);
        loop().advance(0.5);
    }

    int64_t me = 0;
    Ref<Window> window;
    Ref<GWNavigationController> nav;
    ViewDriver driver;
    std::unique_ptr<ActiveStackShell> mStackShell;  // installed while a stack is shown
};

}  // namespace gw::testing
