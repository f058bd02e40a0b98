#pragma once
// The banners' test scene: the game's screen (a portrait window turned to landscape with the game's
// GL view in it), a host whose answers a test sets, and a notification delegate that records what it
// is told. The host loads the banners from the bundle's layouts through the controller loader, as the
// SDK's host does.

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/banners/GWNotificationDelegate.h"
#include "sdk/core/banners/GWNotificationView.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "tests/support/TestEnvironment.h"

namespace gw::test {

class BannerHost : public GWCoreHost {
public:
    bool isDisabled() const override { return disabled; }
    bool isDashboardHubOpen() const override { return hubOpen; }
    GWNotificationDelegate* notificationDelegate() const override { return delegate; }
    View* topApplicationWindow() const override { return noWindow ? nullptr : GWCoreHost::topApplicationWindow(); }
    int notificationPosition() const override { return position; }
    int dashboardOrientation() const override { return orientation; }
    Size screenSize() const override { return large ? Size{768, 1024} : Size{320, 480}; }
    Size statusBarFrameSize() const override { return statusBar; }
    void launchDashboard(const std::string& tab, const std::vector<Ref<ViewController>>& controllers) const override {
        launches.push_back({tab, controllers});
    }
    Ref<View> loadView(const std::string& name) const override { return GWControllerLoader::loadView(name, nullptr); }

    bool disabled = false, hubOpen = false, noWindow = false, large = false;
    GWNotificationDelegate* delegate = nullptr;
    int position = 1, orientation = 3;
    Size statusBar{0, 0};
    struct Launch {
        std::string tab;
        std::vector<Ref<ViewController>> controllers;
    };
    mutable std::vector<Launch> launches;
};

// Records every call as "<operation>:<notice text>"; answers `allow` when asked.
class RecordingDelegate : public GWNotificationDelegate {
public:
    bool implements(Operation) const override { return true; }
    bool isGameweaveNotificationAllowed(GWNotificationData* n) override {
        log.push_back("allowed?:" + n->notificationText());
        return allow;
    }
    void handleDisallowedNotification(GWNotificationData* n) override { log.push_back("refused:" + n->notificationText()); }
    void notificationWillShow(GWNotificationData* n) override { log.push_back("willShow:" + n->notificationText()); }

    bool allow = true;
    std::vector<std::string> log;
};

// The engine's GL view: the bottom layer, not drawn by the compositor.
class GameView : public View {
public:
    using View::View;
    bool isGLBacked() const override { return true; }
};

class LandscapeRoot : public ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override { return isLandscape(o); }
};

// Builds and tears down the scene; `Base` is PlatformTest or RenderTest.
template <typename Base>
class BannerScene : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        Application::shared().reset();
        PopupPresenter::reset();
        ViewAnimation::reset();
        GWImageCache::initializeCache();
        GWNotification::sharedInstance().clearDefaultNotice();
        GWCoreHost::install(&host);
        Application& app = Application::shared();
        app.setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        app.setStatusBarHidden(true);
        window = make<Window>();
        root = make<LandscapeRoot>();
        root->setWantsFullScreenLayout(true);
        game = make<GameView>(window->bounds());
        root->view()->addSubview(game);
        window->addSubview(root->view());
        game->setFrame(Rect(0, 0, 480, 320));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Banners still on screen go with the window; timers go with the loop.
        GWCoreHost::install(nullptr);
        GWNotification::sharedInstance().clearDefaultNotice();
        game.reset();
        root.reset();
        window.reset();
        PopupPresenter::reset();
        Application::shared().reset();
        GWImageCache::shutdownCache();
        Base::TearDown();
    }

    // The banners in `in` (the window when null), back to front.
    std::vector<GWNotificationView*> banners(View* in = nullptr) const {
        std::vector<GWNotificationView*> found;
        for (const Ref<View>& v : (in ? in : window.get())->subviews())
            if (auto* b = dynamic_cast<GWNotificationView*>(v.get())) found.push_back(b);
        return found;
    }
    GWNotificationView* onlyBanner() const {
        auto all = banners();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all.front();
    }

    BannerHost host;
    RecordingDelegate delegate;
    Ref<Window> window;
    Ref<LandscapeRoot> root;
    Ref<GameView> game;
};

}  // namespace gw::test
