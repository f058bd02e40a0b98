#pragma once
// This area's pages over the open dashboard against the loopback server and its seeded world: the
// shell's fixture with the area's classes registered, a page pushed on the active stack, the last
// request the server answered on a path, the request road's error page and the way back from it, and
// a page class that stands for the account pages (which live in another library) and records the
// setters it is given.

#include <string>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PopupPresenter.h"
#include "sdk/dashboard/discovery/GWDiscoveryClasses.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/sdk/dashboard/shell/ShellFixture.h"

namespace gw::testing {

class RecordingAccountPage : public GWViewController {
public:
    explicit RecordingAccountPage(std::string name) : mName(std::move(name)) {}
    bool performSetter(const std::string& selector, const Value& value) override {
        setters.push_back(selector + "=" + (value.asBool() ? "YES" : "NO"));
        return true;
    }
    std::string className() const override { return mName; }
    std::vector<std::string> setters;

private:
    std::string mName;
};

class DiscoveryFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        registerDashboardDiscoveryClasses();
        for (const char* page : {"GWPlazaAccountLoginController", "GWHttpCredentialsCreateController"}) {
            std::string name = page;
            ClassRegistry::registerClass(name, [name] { return Ref<Object>(make<RecordingAccountPage>(name)); });
        }
        server::SocialWorld::seed(server->state());
        // The world's pictures live on a host that does not exist: no page here starts a download that
        // could still be running when a test ends.
        server->state().database.execute("UPDATE applications SET icon_url = ''");
        server->state().database.execute("UPDATE discovery_items SET icon_url = '', image_url = ''");
        server->state().database.execute("UPDATE users_credentials SET profile_picture_url = ''");
    }
    // The pages a test pushed go before the SDK shuts down (their timers and downloads with them),
    // and no alert or sheet a test left up takes the next test's touches.
    void TearDown() override {
        if (NavigationController* nav = stack()) {
            nav->popToRootViewController(false);
            loop().advance(0.6);
        }
        PopupPresenter::reset();
        ShellFixture::TearDown();
    }
    NavigationController* stack() const { return GameweaveDashboardLaunch::getActiveNavigationController(); }
    // Whether the stack shows its loading overlay.
    bool loading() const {
        auto* nav = dynamic_cast<GWNavigationController*>(stack());
        return nav && nav->loadingController();
    }
    void push(const Ref<ViewController>& page) {
        stack()->pushViewController(page, false);
        loop().runUntilIdle();
    }
    std::optional<server::HandledRequest> lastRequestTo(const std::string& method, const std::string& path) const {
        std::optional<server::HandledRequest> found;
        for (auto& r : server->requests())
            if (r.path == path && r.method == method) found = r;
        return found;
    }
    int requestsTo(const std::string& method, const std::string& path) const {
        int n = 0;
        for (auto& r : server->requests()) n += r.path == path && r.method == method;
        return n;
    }
    int64_t sql(const std::string& statement, const std::vector<server::ServerDatabase::Value>& args = {}) {
        return server->state().database.execute(statement, args);
    }
    // The alert on screen with `title`, or null.
    AlertView* alertTitled(const std::string& title) const {
        for (View* v : driver.visibleViews())
            if (auto* a = dynamic_cast<AlertView*>(v); a && a->title() == title) return a;
        return nullptr;
    }
    // The request road's error page on top of the stack, or null.
    GWDeadEndErrorController* errorPage() const { return dynamic_cast<GWDeadEndErrorController*>(stack()->topViewController()); }
    // Dismisses the alerts on screen and taps the navigation bar's Back, as the player leaves the road's
    // error page for the page it covered.
    void dismissAlertsAndGoBack() {
        for (View* popup : PopupPresenter::popups())
            if (auto* alert = dynamic_cast<AlertView*>(popup)) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        loop().runUntilIdle();
        ASSERT_TRUE(driver.tap(stack()->navigationBar()->backButton()));
        loop().advance(0.6);
    }
};

}  // namespace gw::testing
