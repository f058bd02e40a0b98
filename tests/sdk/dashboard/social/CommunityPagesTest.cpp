// The conversation, inbox and announcement pages against the loopback server: a conversation started
// with a player, written in with the message box, polled at the chat period with the other player's
// online state; the inbox lists (each counting only its own kind) and badges; announcements read and
// marked read.

#include <gtest/gtest.h>

#include "sdk/core/requests/GWPoller.h"
#include "sdk/dashboard/shell/GWFanClubCell.h"
#include "sdk/dashboard/social/announcements/GWAnnouncementBrowserController.h"
#include "sdk/dashboard/social/announcements/GWAnnouncementDetailController.h"
#include "sdk/dashboard/social/conversations/GWConversationCells.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/inbox/GWInboxCells.h"
#include "sdk/dashboard/social/inbox/GWInboxController.h"
#include "sdk/dashboard/social/inbox/GWInboxTopLevelController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/services/community/GWSubscription.h"
#include "tests/sdk/dashboard/social/SocialPagesFixture.h"
#include "tests/support/ScopedTimeZone.h"

namespace gw::testing {
namespace {

// Drives the community pages on a navigation stack while the test holds both ends: records are
// written straight into the server's state, and what the player would see is read back through the
// view driver. Ann is the other party throughout, with her id kept in `ann`, and the helpers build
// her client-side user, a conversation and an announcement around it. Time is moved by hand with
// loop().advance, so a poll comes due when a test steps the clock by the 3-second period. What
// depends on a reply is awaited with until, and settle lets a page change finish before the next
// tap or check.
class CommunityPagesTest : public SocialPagesFixture {
protected:
    void SetUp() override {
        SocialPagesFixture::SetUp();
        ann = state().users.create("Ann").id;
    }
    // Built by hand, without a request: the id is the server's own for Ann, turned into a string
    // because resource ids are strings on the client. The name is set as well, since a
    // conversation page takes its title from it.
    Ref<GWUser> annUser() {
        auto user = make<GWUser>();
        user->setResourceId(std::to_string(ann));
        user->setName("Ann");
        return user;
    }
    // Stores the conversation directly in the server's state, with an empty first body, and
    // subscribes both players, as a conversation belongs to the lists of both. The number returned
    // is the discussion's id; callers turn it into a string to open the page or to build the path
    // of its posts.
    int64_t conversationWithAnn() {
        server::DiscussionRecord d;
        d.kind = server::DiscussionRecord::Kind::Conversation;
        d.userId = me;
        d.otherUserId = ann;
        d.subject = "Conversation with Ann";
        const int64_t id = state().forums.startDiscussion(d, "");
        state().forums.subscribe(me, id);
        state().forums.subscribe(ann, id);
        return id;
    }
    // Stores an announcement by Ann whose body is its title followed by " text", so "Closed news"
    // can be recognised on its own page by "Closed news text". Nobody is subscribed here, which
    // leaves the detail page free to offer adding it to the player's conversations.
    int64_t announcement(const std::string& title, bool locked) {
        server::DiscussionRecord d;
        d.kind = server::DiscussionRecord::Kind::Announcement;
        d.applicationId = 1;
        d.userId = ann;
        d.subject = title;
        d.locked = locked;
        d.createdAt = d.updatedAt = state().now();
        return state().forums.startDiscussion(d, title + " text");
    }
    int64_t ann = 0;
};

TEST_F(CommunityPagesTest, AConversationIsStartedWrittenInAndPolledWithTheOnlineState) {
    auto page = GWConversationController::conversationWithId(std::nullopt, annUser());
    show(page);
    // The page was opened without an id and gets one from the server. Both conditions have to hold
    // before going on: the path below dereferences conversationId(), and the polling checks
    // presume that the first page of posts is in.
    ASSERT_TRUE(until([&] { return page->conversationId().has_value() && page->hasCompletedInitialIndex(); }));
    EXPECT_EQ(page->title(), "Ann");
    const std::string path = "discussions/" + *page->conversationId() + "/posts.xml";
    ASSERT_TRUE(until([&] { return driver.findByText("Ann is offline"); }));
    ASSERT_TRUE(page->poller());
    EXPECT_EQ(page->poller()->getPollingFrequency(), 3.0);

    // Typed into the box and sent: empty at once, no loading screen; the poller brings it back.
    GWExpandableSinglelineTextField* field = page->messageBox()->messageField();
    driver.tap(field);
    typeIntoFocus("rematch?");
    // The text shows inside the field, and the field inside the box.
    const Rect fieldOnScreen = ViewDriver::frameInWindowSpace(field);
    EXPECT_EQ(ViewDriver::frameInWindowSpace(field->internalTextView()), fieldOnScreen);
    EXPECT_LE(fieldOnScreen.maxY(), ViewDriver::frameInWindowSpace(page->messageBox()->view()).maxY());
    ASSERT_TRUE(driver.pressButton("Send"));
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(nav->loadingController());
    // The post has to reach the server before the clock moves, or the poll 3 seconds on could be
    // answered without it. Ann's "sure" is then written into the server's state behind the page's
    // back, so it takes a poll to bring it in.
    ASSERT_TRUE(until([&] { return requestsTo(path, "POST") == 1; }));
    state().forums.addPost(std::stoll(*page->conversationId()), ann, "sure");
    loop().advance(3.0);
    ASSERT_TRUE(until([&] { return driver.findByText("rematch?") && driver.findByText("sure"); }));

    // Posts of another conversation do not come in.
    const int64_t other = conversationWithAnn();
    state().forums.addPost(other, ann, "elsewhere");
    // Counted before the clock moves, so that the wait below proves a poll was made after
    // "elsewhere" was stored. A request is counted when the server gets it, which is before the
    // page has handled the reply; hence the second condition, isInPoll. Without both, the text
    // could be missing merely because no answer had come yet.
    const size_t polls = requestsTo(path, "GET");
    loop().advance(3.0);
    // The next poll's answer is in.
    ASSERT_TRUE(until([&] { return requestsTo(path, "GET") > polls && !page->poller()->isInPoll(); }));
    EXPECT_FALSE(driver.findByText("elsewhere"));

    // Away, the poller stops; blanks only are refused by the server with its message.
    nav->pushViewController(make<ViewController>(), false);
    settle();
    EXPECT_EQ(page->poller()->getPollingFrequency(), 0.0);
    nav->popViewController(false);
    settle();
    EXPECT_EQ(page->poller()->getPollingFrequency(), 3.0);
    driver.tap(field);
    typeIntoFocus("   ");
    ASSERT_TRUE(driver.pressButton("Send"));
    // The refusal is told as every form tells a failed post, and the text is back in the box.
    ASSERT_TRUE(until([&] { return alertMessage().find("Body can't be blank") != std::string::npos; }));
    EXPECT_TRUE(driver.pressButton("Ok"));
    // Exactly the three blanks typed: the text is given back as it was, not trimmed.
    EXPECT_EQ(field->text(), "   ");
}

TEST_F(CommunityPagesTest, AConversationWhosePollIsRefusedClosesWhateverTheStatusAndStaysThroughAnOutage) {
    // A plain page lies at the bottom of the stack, so that a conversation that closes has
    // something to go back to and top() can tell whether it is still there.
    show(make<ViewController>());
    const int64_t id = conversationWithAnn();
    for (int64_t status : {0, 304, 404}) {
        SCOPED_TRACE(status);
        auto page = GWConversationController::conversationWithId(std::to_string(id), annUser());
        nav->pushViewController(page, false);
        ASSERT_TRUE(until([&] { return page->hasCompletedInitialIndex() && page->poller(); }));
        const std::string path = "discussions/" + std::to_string(id) + "/posts.xml";
        // The failure is posted by hand, naming the page's own poller and the path of this
        // conversation's posts, so each status can be tried without making the server produce it.
        // Status 0 stands for no HTTP answer at all, the outage case; 304 and 404 are answers.
        NotificationCenter::defaultCenter().post(Notification{
            GWPollingFailedNotification, page->poller(),
            Value::dict({{GWPollerNotificationKeySourceUrl, Value(path)}, {GWPollerNotificationKeyHttpStatus, Value(status)}})});
        settle();
        // With status 0 the page must still be on top; with 304 or 404 it must be gone. The local
        // reference keeps the page alive after it is popped, so comparing its address stays valid.
        // The page that stayed is then popped by hand, and only that one, so that the next round
        // starts from the plain page again.
        EXPECT_EQ(top() == page.get(), status == 0);
        if (top() == page.get()) nav->popViewController(false);
        settle();
    }
}

TEST_F(CommunityPagesTest, AnnouncementsThatCouldNotBeHadSayTheServerCouldNotBeReached) {
    // Announcements held from before would be listed and hide the message under test, so they are
    // cleared first. The failed download is awaited before the browser opens, and the page then
    // has a known failure to tell of rather than a download still under way.
    GWAnnouncementService::clearLocalAnnouncements();
    server->stop();
    GWAnnouncementService::downloadAnnouncements();
    ASSERT_TRUE(until([] { return GWAnnouncementService::sharedInstance()->lastDownloadFailed(); }));
    show(GWAnnouncementBrowserController::announcementBrowser());
    EXPECT_TRUE(until([&] { return driver.findByText("The server could not be reached. The announcements will show here once it can be."); }));
    EXPECT_FALSE(driver.findByText("There are no announcements"));

    // Reached again, an empty set is no news.
    server->start();
    GWAnnouncementService::downloadAnnouncements();
    // The failure flag has to be cleared by the new download before a fresh browser is pushed;
    // with the flag still up, an empty list would read as an unreachable server instead of as no
    // announcements.
    ASSERT_TRUE(until([] { return !GWAnnouncementService::sharedInstance()->lastDownloadFailed(); }));
    nav->pushViewController(GWAnnouncementBrowserController::announcementBrowser(), false);
    settle();
    EXPECT_TRUE(until([&] { return driver.findByText("There are no announcements"); }));
}

TEST_F(CommunityPagesTest, AReopenedConversationListsItsMessagesInTheLivePagesOrderNewestLast) {
    const int64_t id = conversationWithAnn();
    // Stored before the page exists, so these three arrive together with the first load, while
    // "fourth" further down arrives through a poll. The two ways in must agree on the order.
    for (const char* body : {"first", "second", "third"}) state().forums.addPost(id, ann, body);
    auto page = GWConversationController::conversationWithId(std::to_string(id), annUser());
    show(page);
    ASSERT_TRUE(until([&] { return page->hasCompletedInitialIndex() && driver.findByText("third"); }));
    // Measured in window space, where positions of labels from different cells can be compared; a
    // larger y is lower on the screen. A text that is not found gives -1.
    auto y = [&](const char* text) {
        View* v = driver.findByText(text);
        return v ? ViewDriver::frameInWindowSpace(v).y() : -1.0;
    };
    EXPECT_LT(y("first"), y("second"));
    EXPECT_LT(y("second"), y("third"));

    // A message that comes in while the page is open goes under them.
    state().forums.addPost(id, ann, "fourth");
    loop().advance(3.0);
    ASSERT_TRUE(until([&] { return driver.findByText("fourth"); }));
    EXPECT_LT(y("third"), y("fourth"));
}

TEST_F(CommunityPagesTest, AnEmptyBoxSendsNothingAndBubblesSitByAuthor) {
    const int64_t id = conversationWithAnn();
    auto page = GWConversationController::conversationWithId(std::to_string(id), annUser());
    show(page);
    ASSERT_TRUE(until([&] { return page->hasCompletedInitialIndex(); }));
    // An empty box is stopped on the client, so no POST is counted. That differs from a box
    // holding blanks, which is sent and refused by the server.
    ASSERT_TRUE(driver.pressButton("Send"));
    settle();
    EXPECT_EQ(requestsTo("discussions/" + std::to_string(id) + "/posts.xml", "POST"), 0u);

    auto post = make<GWForumPost>();
    post->setAuthor(annUser());
    post->setBody("hi");
    // The cell is tried on its own, without a table. The same post is handed over twice with a
    // different author, and the cell has to choose its bubble anew: grey for Ann, green for the
    // local player, whose picture then stands to the right of the bubble.
    auto cell = make<GWConversationCell>();
    cell->changeResource(post);
    EXPECT_EQ(cell->bubbleView(), cell->greyBubbleView());
    EXPECT_EQ(cell->frame().height(), GWConversationCell::kMinimumHeight);
    post->setAuthor(GameweaveUserOptions::localUser());
    cell->changeResource(post);
    EXPECT_EQ(cell->bubbleView(), cell->greenBubbleView());
    EXPECT_GT(cell->authorPictureView()->frame().x(), cell->bubbleView()->frame().x());
}

// A message's time is read in the player's own zone: one sent at 20:20 GMT.
TEST_F(CommunityPagesTest, AMessagesTimeIsShownInThePlayersZone) {
    auto post = make<GWForumPost>();
    post->setAuthor(annUser());
    post->setBody("hi");
    post->setDate(Date::fromSecondsSince1970(1263586800));
    // The instant is 20:20 on Jan 15 in UTC. Berlin in winter is an hour ahead, so 09:20PM;
    // Kolkata is 5:30 ahead, which passes midnight and moves the date to Jan 16; Los Angeles is 8
    // hours behind, 12:20 in the afternoon, which must read 12 and PM.
    const std::pair<const char*, const char*> cases[] = {{"UTC", "Jan 15, 2010 08:20PM"},
                                                         {"Europe/Berlin", "Jan 15, 2010 09:20PM"},
                                                         {"Asia/Kolkata", "Jan 16, 2010 01:50AM"},
                                                         {"America/Los_Angeles", "Jan 15, 2010 12:20PM"}};
    for (const auto& [zone, shown] : cases) {
        gw::test::ScopedTimeZone scoped(zone);
        // A new cell is filled after the zone is set, so a text formatted under the previous zone
        // cannot be the one read.
        auto cell = make<GWConversationCell>();
        cell->changeResource(post);
        EXPECT_EQ(cell->dateLabel()->text(), shown) << zone;
    }
}

TEST_F(CommunityPagesTest, TheInboxSortsSubscriptionsByKindAndItsBadgesFollowTheCounts) {
    const int64_t im = conversationWithAnn();
    state().forums.addPost(im, ann, "hello");
    // The player last looked long before Ann wrote.
    state().database.execute("UPDATE subscriptions SET last_viewed_at = 0 WHERE user_id = ?", {me});
    const int64_t topic = state().forums.addTopic(1, "General");
    server::DiscussionRecord d;
    d.topicId = topic;
    d.userId = ann;
    d.subject = "Starred one";
    const int64_t thread = state().forums.startDiscussion(d, "body");
    state().forums.subscribe(me, thread);

    auto menu = make<GWInboxTopLevelController>();
    show(menu);
    EXPECT_EQ(menu->title(), "Inbox");
    // Reads the badge from the menu's own static cells rather than from the screen, so it also
    // works while an inbox list covers the menu. Row 1 is the IM conversations and row 2 the
    // starred threads.
    auto badgeOf = [&](int row) {
        return dynamic_cast<GWFanClubCell*>((*menu->sections())[0]->staticCells()[row].get())->badgeView()->value();
    };
    // The 4 and the 2 have nothing behind them on the server: they show that a badge follows its
    // count as soon as it is set. Opening the IM list further down replaces the 4 with the real
    // count, 1.
    GameweaveUserOptions::setUnreadIMCount(4);
    EXPECT_EQ(badgeOf(1), 4);
    GameweaveUserOptions::setUnreadPostCount(2);
    EXPECT_EQ(badgeOf(2), 2);

    ASSERT_TRUE(driver.tapTableRow(menu->tableView(), {0, 1}));
    settle();
    auto* ims = dynamic_cast<GWInboxIMConversationsController*>(top());
    ASSERT_TRUE(ims);
    ASSERT_TRUE(until([&] { return driver.findByText("IM Conversation"); }));
    EXPECT_EQ(ims->title(), "IM Conversations");
    EXPECT_FALSE(driver.findByText("Starred one"));
    // The count under the list counts its rows, not the starred thread beside them on the server's page.
    EXPECT_TRUE(driver.findByText("Showing 1 of 1"));
    EXPECT_FALSE(driver.findByText("Showing 2 of 2"));
    EXPECT_EQ(GameweaveUserOptions::unreadIMCount(), 1u);
    EXPECT_EQ(badgeOf(1), 1);
    auto* row = dynamic_cast<GWInboxCell*>(ims->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->unreadBadge()->isHidden());

    // The action row under the conversation deletes it.
    ASSERT_TRUE(driver.tap(row->expandButton()));
    settle();
    ASSERT_TRUE(ims->isExpandedAtIndexPath({0, 0}));
    // Two buttons named "Delete" are pressed in turn: this one in the action row brings up a
    // sheet, and the sheet's confirms. The settle between them lets the sheet come up, so that the
    // second press finds its button.
    ASSERT_TRUE(driver.pressButton("Delete"));
    settle();
    ASSERT_TRUE(driver.pressButton("Delete"));  // the sheet's
    settle();
    ASSERT_TRUE(until([&] { return !state().forums.discussion(im); }));

    nav->popViewController(false);
    settle();
    ASSERT_TRUE(driver.tapTableRow(menu->tableView(), {0, 2}));
    settle();
    ASSERT_TRUE(until([&] { return driver.findByText("Starred one"); }));
    EXPECT_EQ(top()->title(), "Starred Threads");
    EXPECT_FALSE(driver.findByText("IM Conversation"));
    EXPECT_TRUE(driver.findByText("Showing 1 of 1"));
}

TEST_F(CommunityPagesTest, AnnouncementsAreListedMarkedReadAndALockedOneOffersOnlyClose) {
    const int64_t open = announcement("Patch notes", false);
    state().forums.addPost(open, me, "Finally!");
    announcement("Closed news", true);
    GWAnnouncementService::downloadAnnouncements();
    // Both must be known as unread before the list opens; the drop to 0 below then shows that
    // listing them is what marks them read.
    ASSERT_TRUE(until([&] { return GWAnnouncementService::unreadAnnouncements() == 2; }));
    auto list = GWAnnouncementBrowserController::announcementBrowser();
    show(list);
    ASSERT_TRUE(until([&] { return driver.findByText("Patch notes") && driver.findByText("Closed news"); }));
    EXPECT_EQ(list->title(), "Announcements");
    EXPECT_EQ(GWAnnouncementService::unreadAnnouncements(), 0u);

    // The order of the two rows is not relied on: each row is looked at and handled by whether its
    // announcement is locked.
    for (int row = 0; row < 2; ++row) {
        auto* a = dynamic_cast<GWAnnouncement*>(list->getCellAtIndexPath({0, row}).get());
        if (a && !a->isLocked()) {
            // The discussion has its reply button on the bar and still joins the player's conversations.
            auto detail = GWAnnouncementDetailController::announcementDetail(Ref<GWAnnouncement>(a));
            nav->pushViewController(detail, false);
            settle();
            ASSERT_TRUE(until([&] { return driver.findByText("Finally!"); }));
            // Only the reply picture: a tap on it opens the reply form.
            ASSERT_TRUE(detail->segments());
            ASSERT_EQ(detail->segments()->numberOfSegments(), 1);
            EXPECT_TRUE(detail->segments()->imageForSegment(0));
            ASSERT_TRUE(until([&] { return detail->subscribeButton() && driver.findByText("Add To My Conversations    "); }));
            ASSERT_TRUE(driver.pressButton("Add To My Conversations    "));
            // Checked in the server's state first, then on the page, whose button must turn into
            // the one for removing.
            ASSERT_TRUE(until([&] { return state().forums.isSubscribed(me, open); }));
            EXPECT_TRUE(until([&] { return driver.findByText("Remove From My Conversations    "); }));
            nav->popViewController(false);
            settle();
        }
        if (!a || !a->isLocked()) continue;
        auto detail = GWAnnouncementDetailController::announcementDetail(Ref<GWAnnouncement>(a));
        // Set before the page is pushed, so that it is already in force when the page builds its
        // bar.
        detail->setShowCloseButton(true);
        nav->pushViewController(detail, false);
        settle();
        ASSERT_TRUE(until([&] { return detail->sections().has_value() || driver.findByText("Closed news text"); }));
        // Close alone, in a momentary segmented control of the bar's style, closes the dashboard's modal.
        ASSERT_TRUE(detail->segments());
        ASSERT_EQ(detail->segments()->numberOfSegments(), 1);
        EXPECT_EQ(detail->segments()->titleForSegment(0), "Close");
        EXPECT_TRUE(detail->segments()->isMomentary());
        EXPECT_EQ(detail->segments()->segmentedControlStyle(), SegmentedControlStyle::Bar);
        EXPECT_EQ(nav->navigationBar()->rightButton(), detail->rightBarButton());
        EXPECT_TRUE(detail->headerToolbarView()->isHidden());
        EXPECT_GE(detail->tableView()->tableHeaderView()->frame().height(), GWAnnouncementDetailController::kMinimumDetailHeight);
    }
}

}  // namespace
}  // namespace gw::testing
