// The social pages as the player sees them: drawn by the compositor over a coloured GL frame of the
// headless surface, in landscape, with rows handed to the pages as a server reply would be, and
// compared with reviewed pictures under golden/.

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenBridge.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/chat/GWChatRoomController.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/dashboard/social/inbox/GWInboxController.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWSubscription.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"

#if defined(__SANITIZE_ADDRESS__)
#define GW_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_LEAK_CHECKS 1
#endif
#endif
#ifdef GW_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace gw {
namespace {

class LandscapeRoot : public ViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override { return isLandscape(o); }
};

class GameView : public View {
public:
    using View::View;
    bool isGLBacked() const override { return true; }
};

// Player 7 is the one logged in.
struct Me : GWServicesHost {
    std::string lastLoggedInUserId() override { return "7"; }
};

// A landscape phone's dashboard.
struct Landscape : GWDashboardHost {
    bool isInLandscapeMode() const override { return true; }
    Rect dashboardBounds() const override { return Rect(0, 0, 480, 320); }
};

Ref<GWUser> player(const std::string& id, const std::string& name, const std::string& game = "") {
    auto user = make<GWUser>();
    user->setResourceId(id);
    user->setName(name);
    user->setLastPlayedGameName(game);
    return user;
}

class SocialGoldenTest : public test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Application::shared().reset();
        PopupPresenter::reset();
        ViewAnimation::reset();
        GWImageCache::initializeCache();
        GWServicesHost::install(&me);
        GWDashboardHost::install(&landscape);
        GWSocialPages::registerClasses();
        Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
        Application::shared().setStatusBarHidden(true);
        window = make<Window>();
        root = make<LandscapeRoot>();
        root->setWantsFullScreenLayout(true);
        window->addSubview(root->view());
        root->view()->addSubview(make<GameView>(Rect(0, 0, 480, 320)));
        window->makeKeyAndVisible();
        bridge = std::make_unique<ScreenBridge>(surface());
    }
    void TearDown() override {
        bridge.reset();
        PopupPresenter::reset();
        nav.reset();
        root.reset();
        window.reset();
        Application::shared().reset();
        GWDashboardHost::install(nullptr);
        GWServicesHost::install(nullptr);
        GWImageCache::shutdownCache();
        RenderTest::TearDown();
    }
    // Shows `page` in a dashboard navigation controller, then hands it `rows` as its loaded data.
    void showPage(const Ref<GWTableControllerHelper>& page, const GWPaginatedSeries::ObjectList& rows) {
        nav = make<GWNavigationController>(page);
        nav->view()->setFrame(Rect(0, 0, 480, 320));
        root->view()->addSubview(nav->view());
        nav->viewWillAppear(false);
        nav->viewDidAppear(false);
        page->onDataLoadedWrapper(GWPaginatedSeries::paginatedSeriesFromArray(rows).get(), false);
        loop().advance(1.0);
    }
    Image frame() {
#ifdef GW_LEAK_CHECKS
        __lsan::ScopedDisabler mesaKeepsItsCompilerState;
#endif
        surface().beginFrame();
        glClearColor(0.2f, 0.45f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        surface().present();
        return surface().readFrame();
    }

    Me me;
    Landscape landscape;
    Ref<Window> window;
    Ref<LandscapeRoot> root;
    Ref<GWNavigationController> nav;
    std::unique_ptr<ScreenBridge> bridge;
};

TEST_F(SocialGoldenTest, ChatRoomWithItsMessageBox) {
    auto room = make<GWChatRoomInstance>();
    room->setRoomName("Lobby 1");
    auto page = make<GWChatRoomController>();
    page->setRoomInstance(room);
    auto said = [](Ref<GWUser> who, const std::string& text) {
        auto message = make<GWChatMessage>();
        message->setUser(std::move(who));
        message->setMessage(text);
        return Ref<Object>(message);
    };
    // Newest first, as the poller hands them over.
    showPage(page, {said(player("4", "Bob"), "The cops always win when the mayor reaches the corner early."),
                    said(player("7", "Me"), "Sure, give me a minute."),
                    said(player("3", "Ann", "Brainloaf"), "Anyone up for a game of zombies against the mayor?")});
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/social/golden/chat_room.png", 2));
}

TEST_F(SocialGoldenTest, ConversationBubblesWithTheOnlineState) {
    auto ann = player("3", "Ann");
    auto page = GWConversationController::conversationWithId(std::string("12"), ann);
    auto post = [](Ref<GWUser> who, const std::string& text, double minute) {
        auto p = make<GWForumPost>();
        p->setAuthor(std::move(who));
        p->setBody(text);
        p->setDiscussionId("12");
        p->setDate(Date::fromSecondsSince1970(1797100000 + minute * 60));
        return Ref<Object>(p);
    };
    showPage(page, {post(player("7", "Me"), "Yes! This time I play the cops and you take the zombies.", 2),
                    post(ann, "Rematch tonight?", 0)});
    page->updateOnlineStatusWithUser(ann.get(), true);
    loop().advance(1.0);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/social/golden/conversation.png", 2));
}

TEST_F(SocialGoldenTest, ForumThreadWithItsSubscribeRowAndPosts) {
    auto thread = make<GWForumThread>();
    thread->setTitle("Opening tricks");
    thread->setResourceId("5");
    auto page = GWForumThreadViewController::threadView(thread, nullptr);
    auto post = [](Ref<GWUser> who, const std::string& text) {
        auto p = make<GWForumPost>();
        p->setAuthor(std::move(who));
        p->setBody(text);
        return Ref<Object>(p);
    };
    showPage(page, {post(player("3", "Ann", "Brainloaf"), "Move the mayor toward a corner in the first three turns."),
                    post(player("4", "Bob"), "Agreed.")});
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/social/golden/forum_thread.png", 2));
}

}  // namespace
}  // namespace gw
