#pragma once
// The fixture of the dashboard's web pages: the loopback Gameweave server with its HTML pages, the real
// provider holding a logged-in player's token, and a window in which a page is shown inside a
// dashboard navigation controller.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "server/gameweave/GameweaveServer.h"
#include "tests/sdk/core/RequestRoadSupport.h"
#include "tests/support/LoadedMachine.h"

namespace gw::testing {

class WebPageFixture : public RequestRoadFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string serverUrl() override { return gameweave->baseUrl(); }

    // Shows `controller` in the window: as the root of a new dashboard navigation controller when it
    // is a plain page, as it is when it is a navigation controller itself.
    void show(const Ref<ViewController>& controller);
    // Runs the loop (real time passes for the engine) until `done`, at most test::kRealTimeBound.
    bool settle(const std::function<bool()>& done) { return loop().runUntil(done, test::kRealTimeBound); }
    // The paths the server answered, in order, without the query.
    std::vector<std::string> servedPaths() const;
    // Whether the server answered `path` signed by the logged-in player.
    bool servedSigned(const std::string& path) const;

    std::unique_ptr<server::GameweaveServer> gameweave;
    Ref<Window> window;
    Ref<GWNavigationController> nav;
    Ref<ViewController> shown;
    ViewDriver driver;
};

}  // namespace gw::testing
