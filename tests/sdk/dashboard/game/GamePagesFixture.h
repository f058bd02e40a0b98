#pragma once
// The game's pages against the loopback Gameweave server through the facade: the SDK signed in as a
// new player, a window showing a page in a dashboard navigation controller (portrait, as the phone's
// dashboard stands), a challenge delegate that records what the game hears, and a navigation
// controller that also carries a framed stack's players (for the pages that compare two players).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/dashboard/game/GWGamePageClasses.h"
#include "sdk/dashboard/game/GWGamePageLinks.h"
#include "sdk/gameweave/GWDelegatesContainer.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallengeToUser.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "tests/sdk/dashboard/ActiveStackShell.h"
#include "tests/sdk/gameweave/FacadeSupport.h"

namespace gw::testing {

struct RecordingChallengeGame : GWChallengeDelegate {
    bool implementsUserLaunchedChallenge() const override { return true; }
    void userLaunchedChallenge(GWChallengeToUser* challenge, const std::optional<std::vector<uint8_t>>& data) override {
        launched.emplace_back(challenge);
        launchedData = data;
    }
    void userSentChallenges() override { events.push_back("sent"); }
    void sendChallengeScreenClosed() override { events.push_back("send closed"); }
    void completedChallengeScreenClosed() override { events.push_back("completed closed"); }
    void userRestartedChallenge() override { events.push_back("restarted"); }
    bool implementsUserRestartedCreateChallenge() const override { return allowsStrongerChallenge; }
    void createStrongerChallenge() override { events.push_back("stronger"); }

    std::vector<Ref<GWChallengeToUser>> launched;
    std::optional<std::vector<uint8_t>> launchedData;
    std::vector<std::string> events;
    bool allowsStrongerChallenge = false;
};

// A navigation controller with a compared player, as the framed navigation keeps one.
class ComparingNavigationController : public GWNavigationController, public GWPageContext {
public:
    using GWNavigationController::GWNavigationController;
    GWUser* currentUser() const override { return nullptr; }
    GWUser* comparisonUser() const override { return compared.get(); }
    GWGameProfilePageInfo* currentGameContext() const override { return nullptr; }
    Ref<GWUser> compared;
};

class GamePagesFixture : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        Application::shared().reset();
        PopupPresenter::reset();
        ViewAnimation::reset();
        GWImageCache::initializeCache();
        registerGamePageClasses();
        GWGamePageLinks::install({[this] { ++dismissals; }, [this](GWUser* u) { profilesShown.push_back(u->name()); }});
        GameweaveUserOptions::setUserApprovedWeave();
    }
    void TearDown() override {
        // Puts back the shell that was, unless the test installed another meanwhile.
        if (mStackShell && GameweaveHost::Shell::installed() == mStackShell.get())
            GameweaveHost::Shell::install(mStackShell->previous());
        mStackShell.reset();
        // The SDK goes first, and what it and the pages still animate (the loading overlay leaving)
        // runs out before the views go.
        Gameweave::shutdown();
        loop().advance(1.0);
        if (nav) nav->view()->removeFromSuperview();
        nav.reset();
        window.reset();
        PopupPresenter::reset();
        ViewAnimation::reset();
        Application::shared().reset();
        GWGamePageLinks::install({});
        GWImageCache::shutdownCache();
        FacadeFixture::TearDown();
    }
    // Starts the SDK with `settings` and waits for the login.
    void login(const GameweaveSettingsDictionary& settings = {}) {
        Ref<GWDelegatesContainer> delegates = GWDelegatesContainer::containerWithGameweaveDelegate(&game, &challengeGame, &game);
        Gameweave::initializeWithProductKey(kProductKey, kProductSecret, "Brainloaf", settings, delegates.get());
        waitForLogins(1);
        loop().runUntilIdle();
        me = std::stoll(GameweaveUserOptions::lastLoggedInUserId());
    }
    // Shows `page` as the root of a navigation controller (one with a compared player when given);
    // `pushed` runs once the page stands on the stack, before it appears (what a pushing page does
    // right after its push).
    void show(const Ref<ViewController>& page, Ref<GWUser> compared = nullptr, const std::function<void()>& pushed = {}) {
        window = make<Window>();
        if (compared) {
            auto comparing = make<ComparingNavigationController>(page);
            comparing->compared = compared;
            nav = comparing;
        } else {
            nav = make<GWNavigationController>(page);
        }
        if (mStackShell) GameweaveHost::Shell::install(mStackShell->previous());
        mStackShell = std::make_unique<ActiveStackShell>(GameweaveHost::Shell::installed(), nav.get());
        GameweaveHost::Shell::install(mStackShell.get());
        if (pushed) pushed();
        window->addSubview(nav->view());
        window->makeKeyAndVisible();
        loop().runUntilIdle();
    }
    // Runs the loop until `done` holds; false when it never does.
    template <typename Done>
    bool settle(Done done) {
        return loop().runUntil(done);
    }
    // The last request the server answered on `path`.
    std::optional<server::HandledRequest> lastRequestTo(const std::string& path) const {
        std::optional<server::HandledRequest> found;
        for (auto& r : server->requests())
            if (r.path == path) found = r;
        return found;
    }
    int64_t sql(const std::string& statement, const std::vector<server::ServerDatabase::Value>& args = {}) {
        return server->state().database.execute(statement, args);
    }

    RecordingChallengeGame challengeGame;
    Ref<Window> window;
    Ref<GWNavigationController> nav;
    ViewDriver driver;
    int64_t me = 0;
    int dismissals = 0;
    std::vector<std::string> profilesShown;
    std::unique_ptr<ActiveStackShell> mStackShell;  // installed while a stack is shown
};

}  // namespace gw::testing
