// The social pages as the player sees them: drawn by the compositor over a coloured GL frame of the
// headless surface, in landscape, with rows handed to the pages as a server reply would be, and
// compared with reviewed pictures under golden/.

#include <gtest/gtest.h>

#include "sdk/dashboard/social/GWSocialClasses.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/chat/GWChatRoomController.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/dashboard/social/inbox/GWInboxController.h"
#include "sdk/dashboard/social/players/GWFindUserController.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWSubscription.h"
#include "tests/sdk/ui/LandscapeGoldenTest.h"
#include "tests/support/GoldenImage.h"


namespace gw {
namespace {

// Player 7 is the one logged in.
struct Me : GWServicesHost {
    // The tests give this id to the player named "Me", which makes that player's messages the
    // user's own.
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

// Sets up the logged-in player and the landscape dashboard, then leaves each test to build a page,
// pass it fixed rows through showPage() and compare the drawn frame with its picture. The rows
// never come from a server, so the content is the same on each run.
class SocialGoldenTest : public test::LandscapeGoldenTest {
protected:
    void SetUp() override {
        LandscapeGoldenTest::SetUp();
        // Installed before a test makes its page, so the page can ask who is logged in from the
        // start.
        GWServicesHost::install(&me);
        setUpLandscape(&landscape);
        registerDashboardSocialClasses();
    }
    void TearDown() override {
        // The base tears down first, while the services host is still installed. The host is then
        // cleared because it points at a member of this fixture, which is about to be destroyed.
        LandscapeGoldenTest::TearDown();
        GWServicesHost::install(nullptr);
    }
    // Shows `page`, then hands it `rows` as its loaded data.
    void showPage(const Ref<GWTableControllerHelper>& page, const GWPaginatedSeries::ObjectList& rows) {
        LandscapeGoldenTest::showPage(page);
        // Stands in for the end of a request. The series is a temporary passed as a raw pointer,
        // and it lives until this statement ends, so it outlasts the call.
        page->onDataLoadedWrapper(GWPaginatedSeries::paginatedSeriesFromArray(rows).get(), false);
        // Moves the loop's clock on by a second so that pending layout and animation have run
        // before the frame is compared.
        loop().advance(1.0);
    }

    // Both hosts are handed over by address in SetUp, so they are fixture members and outlive the
    // test body and TearDown.
    Me me;
    Landscape landscape;
};

TEST_F(SocialGoldenTest, ChatRoomWithItsMessageBox) {
    auto room = make<GWChatRoomInstance>();
    room->setRoomName("Lobby 1");
    auto page = make<GWChatRoomController>();
    page->setRoomInstance(room);
    // The return type is spelled out as Ref<Object> because the row list holds plain objects, not
    // chat messages.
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
    // The conversation's id is the same "12" that each post below carries as its discussion id.
    auto page = GWConversationController::conversationWithId(std::string("12"), ann);
    auto post = [](Ref<GWUser> who, const std::string& text, double minute) {
        auto p = make<GWForumPost>();
        p->setAuthor(std::move(who));
        p->setBody(text);
        p->setDiscussionId("12");
        // Counts from a fixed moment, so the times drawn don't depend on when the test runs.
        // Minute 2 is 120 seconds after minute 0.
        p->setDate(Date::fromSecondsSince1970(1797100000 + minute * 60));
        return Ref<Object>(p);
    };
    // The later post comes first: minute 2, then minute 0.
    showPage(page, {post(player("7", "Me"), "Yes! This time I play the cops and you take the zombies.", 2),
                    post(ann, "Rematch tonight?", 0)});
    // Passes in the online state directly, after the rows, and the loop then runs again so that
    // the change is in the frame.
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
    // Only the two posts are handed over; the subscribe row is added by the page itself.
    showPage(page, {post(player("3", "Ann", "Brainloaf"), "Move the mayor toward a corner in the first three turns."),
                    post(player("4", "Bob"), "Agreed.")});
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/social/golden/forum_thread.png", 2));
}

// The search page under its search bar, the name searched in the bar and the players found below.
TEST_F(SocialGoldenTest, FindUserUnderItsSearchBar) {
    auto page = make<GWFindUserController>();
    showPage(page, {player("3", "Ann", "Brainloaf"), player("4", "Annabel")});
    // The header is looked up once the page has been shown, and both it and its search bar are
    // checked before the text is set.
    auto* header = page->tableHeader<GWFindUserHeaderController>();
    ASSERT_TRUE(header && header->searchBar());
    // Only fills the bar for the picture; the players found were already handed over by
    // showPage().
    header->searchBar()->setText("Ann");
    loop().advance(1.0);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/dashboard/social/golden/find_user.png", 2));
}

}  // namespace
}  // namespace gw
