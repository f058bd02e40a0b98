// The game opening the dashboard on a page of its own against the loopback Gameweave server: the chat
// rooms of the game or of the whole network, and a conversation with a chosen player.

#include <gtest/gtest.h>

#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/social/chat/GWSelectChatRoomDefinitionController.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "tests/sdk/dashboard/social/SocialShellFixture.h"

namespace gw::testing {
namespace {

class LaunchPagesTest : public SocialShellFixture {
protected:
    ViewController* shownPage() {
        NavigationController* nav = GameweaveDashboardLaunch::getActiveNavigationController();
        return nav ? nav->topViewController() : nullptr;
    }
    // Lets the dashboard slide in and the page on top finish its first request.
    template <typename Page>
    Page* openedPage() {
        loop().advance(1.0);
        EXPECT_TRUE(GameweaveDashboardLaunch::isShowingFullScreen());
        Page* page = dynamic_cast<Page*>(shownPage());
        EXPECT_NE(page, nullptr) << (shownPage() ? shownPage()->className() : "no page");
        return page;
    }
    std::optional<server::HandledRequest> lastRequestTo(const std::string& path) const {
        std::optional<server::HandledRequest> found;
        for (const auto& r : server->requests())
            if (r.path == path) found = r;
        return found;
    }
};

TEST_F(LaunchPagesTest, TheChatRoomLaunchesAskForTheirKindsOfRoom) {
    struct Case {
        const char* what;
        void (*launch)();
        bool global, developer, application;
    };
    const Case cases[] = {
        {"game rooms", &Gameweave::launchDashboardWithListGameChatRoomsPage, false, true, true},
        {"global rooms", &Gameweave::launchDashboardWithListGlobalChatRoomsPage, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t asked = requestsTo("chat_room_definitions.xml");
        c.launch();
        auto* page = openedPage<GWSelectChatRoomDefinitionController>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->includeGlobalRooms(), c.global);
        EXPECT_EQ(page->includeDeveloperRooms(), c.developer);
        EXPECT_EQ(page->includeApplicationRooms(), c.application);
        // The page's own request: a request of the page before may still land after that page went.
        std::optional<server::HandledRequest> request;
        ASSERT_TRUE(loop().runUntil([&] {
            size_t seen = 0;
            for (const auto& r : server->requests())
                if (r.path == "chat_room_definitions.xml" && seen++ >= asked &&
                    r.params.value("include_global_rooms") == (c.global ? "1" : "0"))
                    request = r;
            return request.has_value();
        })) << "no request for the page's kind of global rooms";
        EXPECT_EQ(request->params.value("include_developer_rooms"), c.developer ? "1" : "0");
        EXPECT_EQ(request->params.value("include_application_rooms"), c.application ? "1" : "0");
        Gameweave::dismissDashboard();
        loop().advance(1.0);
        ASSERT_EQ(root(), nullptr);
    }
}

TEST_F(LaunchPagesTest, AnInstantMessageToAPlayerStartsTheConversationWithTheTextReady) {
    Gameweave::launchDashboardWithIMToUser(annUser().get(), "rematch?");
    auto* page = openedPage<GWConversationController>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->conversationUser(), nullptr);
    EXPECT_EQ(page->conversationUser()->userId(), std::to_string(ann));
    ASSERT_TRUE(loop().runUntil([&] { return page->conversationId().has_value() && page->hasCompletedInitialIndex(); }));
    EXPECT_EQ(page->title(), "Ann");
    EXPECT_EQ(page->messageBox()->messageField()->text(), "rematch?");
    // The server holds a conversation between the two of them now.
    auto discussion = server->state().forums.discussion(std::stoll(*page->conversationId()));
    ASSERT_TRUE(discussion.has_value());
    EXPECT_EQ(discussion->otherUserId, ann);
}

}  // namespace
}  // namespace gw::testing
