// The dashboard as the player sees it over the game, against the loopback server: drawn by the
// compositor over a coloured GL frame of a headless surface at chosen times of its slide, and compared
// with reviewed pictures under golden/.

#include <gtest/gtest.h>

#include "platform/ui/ScreenBridge.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/dashboard/shell/GWFriendPickerController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/sdk/dashboard/shell/ShellFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"


namespace gw::testing {
namespace {

using server::FailureRule;

// Launching the picker takes a delegate, but the test never selects anybody, so the callback has
// nothing to do.
struct NobodyPicks : GWFriendPickerDelegate {
    void pickerFinishedWithSelectedUser(GWUser*) override {}
};

class ShellGoldenTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        std::string error;
        surface_ = test::openSoftwareSurface(&error);
        ASSERT_TRUE(surface_) << error;
        // The bridge is built on the surface by reference, so the surface has to exist first; the
        // assertion above leaves SetUp before a null one could be dereferenced.
        bridge_ = std::make_unique<ScreenBridge>(*surface_);
    }
    // Reverse of SetUp: the SDK shuts down and the window is hidden while there is still a bridge,
    // then the bridge goes before the surface it refers to.
    void TearDown() override {
        ShellFixture::TearDown();
        bridge_.reset();
        surface_.reset();
    }
    // The game's frame (a flat green) with the views over it, read back.
    Image frame() { return test::clearedFrame(*surface_, 0.2f, 0.45f, 0.3f); }

    std::unique_ptr<DrawingSurface> surface_;
    std::unique_ptr<ScreenBridge> bridge_;
};

TEST_F(ShellGoldenTest, TheDashboardSlidingInAndShown) {
    startAndLogIn();
    Gameweave::launchDashboard();
    // Part way through the slide in; the further 0.35 s below makes 0.6 s, the time
    // openDashboard() allows for the whole slide.
    loop().advance(0.25);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/shell/golden/dashboard_sliding_in.png", 2));
    loop().advance(0.35);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/shell/golden/dashboard_home.png", 2));
}

TEST_F(ShellGoldenTest, TheMaintenanceNoticeAfterA450) {
    startAndLogIn();
    openDashboard();
    // Set before the request goes out, so that leaderboards.xml is answered with status 450 and
    // the notice as its body.
    server->failures().set("leaderboards.xml", FailureRule::withStatus(
        450, "<server_interruption_notice>The horde is eating the servers. Back at noon.</server_interruption_notice>"));
    bool done = false;
    // Serves as both the success and the failure delegate, so the wait below ends whichever way
    // the request does. The flag is the test's local and is written through a pointer.
    struct Reply : Object, GWCallbackable {
        explicit Reply(bool* flag) : done(flag) {}
        void over(Object*) { *done = true; }
        bool* done;
    };
    auto reply = make<Reply>(&done);
    GWDashboardHost::current().performAction("leaderboards.xml", GWHttpNestedQueryStringWriter(), "GET",
                                             GWDelegate(reply, &Reply::over), GWDelegate(reply, &Reply::over), 0, "", true);
    ASSERT_TRUE(loop().runUntil([&] { return done; }));
    loop().advance(0.7);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/shell/golden/dashboard_maintenance.png", 2));
}

TEST_F(ShellGoldenTest, TheFriendPickerOverTheGame) {
    // Seeded before the login, so the social data is on the server before the SDK's first request.
    server::SocialWorld::seed(server->state());
    startAndLogIn();
    NobodyPicks caller;
    // No openDashboard() here: launching the picker brings up the dashboard by itself, and the 0.6
    // s covers its slide.
    GWFriendPickerController::launchPickerWithDelegate(&caller, "Who do you challenge?");
    loop().advance(0.6);
    auto* nav = dynamic_cast<GWNavigationController*>(GameweaveDashboardLaunch::getActiveNavigationController());
    ASSERT_NE(nav, nullptr);
    // The slide's end does not mean the content has arrived: the stack holds a loading controller
    // until then, and a picture taken earlier could show that instead.
    ASSERT_TRUE(loop().runUntil([&] { return !nav->loadingController(); }));
    loop().advance(1);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/shell/golden/friend_picker.png", 2));
}

}  // namespace
}  // namespace gw::testing
