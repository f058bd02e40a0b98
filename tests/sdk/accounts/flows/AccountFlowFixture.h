#pragma once
// The account flow as the game runs it: the loopback Gameweave server, the account screens installed
// in the facade, the game's window with a landscape root page over a GL game view, the compositor
// drawing into a headless surface for golden pictures, and a view driver to tap and type.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScreenBridge.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/gameweave/GameweaveDelegate.h"
#include "server/gameweave/GameweaveServer.h"
#include "tests/support/RenderTest.h"

namespace gw::testing {

inline constexpr const char* kAccountsKey = "BrainloafKey7Q2mX9cT1";
inline constexpr const char* kAccountsSecret = "BrainloafSecret4n8Rk2Vw6Zp0Hs3Jd5Lf7Qb9Tc1";

// What the SDK tells the game.
struct FlowGame : GameweaveDelegate {
    void userLoggedIn(const std::string& id) override { events.push_back("online " + id); }
    void offlineUserLoggedIn(const std::string& id) override { events.push_back("offline " + id); }
    void userLoggedOut(const std::string& id) override { events.push_back("logout " + id); }
    void dashboardWillAppear() override { dashboard.push_back("will appear"); }
    void dashboardDidAppear() override { dashboard.push_back("did appear"); }
    void dashboardWillDisappear() override { dashboard.push_back("will disappear"); }
    void dashboardDidDisappear() override { dashboard.push_back("did disappear"); }
    std::vector<std::string> events;
    std::vector<std::string> dashboard;  // the dashboard's appear and disappear hooks
};

class AccountFlowTest : public test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the SDK as the game does; the player has approved it unless `approved` is false and
    // has finished the link-social-networks page when `doneWithLinking`.
    void startSdk(bool approved, bool doneWithLinking = false);
    // Starts approved and waits for the login to end, the flow (if any) still up.
    void startLoggedIn();
    // Runs the loop (virtual clock) until `done` or a time-out of real seconds; false on time-out.
    bool runUntil(const std::function<bool()>& done);
    // Lets animations and posted calls finish.
    void settle(double seconds = 1.0);
    // The page on top of the account flow's navigation stack, or null when no flow is shown.
    ViewController* topPage() const;
    template <typename T>
    T* top() const {
        return dynamic_cast<T*>(topPage());
    }
    // A frame of the screen as the player sees it.
    Image frame();
    // The text field tagged `tag` in the top page.
    TextField* field(int tag) const;
    // A player who used this device, with a credential when `email` is given.
    int64_t seedPlayer(const std::string& name, const std::string& email = {}, const std::string& password = {},
                       bool onThisDevice = true);
    std::vector<std::string> alertTexts() const;
    void dismissAlerts();
    // A post the server refused, as the player sees it: the request road's "try again" page over the
    // page that posted, the page's alert over both. Checks the road's page is on top, dismisses the
    // alerts and leaves the road's page with the bar's back button, back onto the page that posted.
    void leaveTryAgainPage();
    size_t requestsTo(const std::string& path) const;
    // Defines the player settings "presence" (on by default) and "location" on the server, as the
    // Settings page lists them.
    void defineSharingSettings();
    // The player's stored setting `key` on the server, "(default)" when none was stored.
    std::string storedSetting(const char* key) const;

    std::unique_ptr<server::GameweaveServer> server;
    // The game's own class makes "UserWeaveApproval" the server's approval page, and the game uses Game
    // Center (set before startSdk).
    bool webApproval = false;
    bool gameCenter = false;
    FlowGame game;
    Ref<Window> window;
    Ref<ViewController> root;
    std::unique_ptr<ScreenBridge> bridge;
    ViewDriver driver;
};

}  // namespace gw::testing
