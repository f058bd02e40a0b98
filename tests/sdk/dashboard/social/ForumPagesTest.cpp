// The forum pages against the loopback server: topics, threads, a thread started and replied to with
// text typed into the form, subscribing, a locked thread, posts the form or the server refuses, and a
// reply that cannot reach the server.

#include <gtest/gtest.h>

#include "platform/ui/TextView.h"
#include "sdk/core/requests/GWActionRequest.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/dashboard/social/announcements/GWAnnouncementDetailController.h"
#include "sdk/dashboard/social/forums/GWForumCells.h"
#include "sdk/dashboard/social/forums/GWForumThreadListController.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/dashboard/social/forums/GWForumTopicListController.h"
#include "sdk/dashboard/social/forums/GWPostNewMessage.h"
#include "sdk/services/community/GWForumPost.h"
#include "tests/sdk/dashboard/social/SocialPagesFixture.h"

namespace gw::testing {
namespace {

// Drives the forum pages with taps, typed text and direct calls, then checks the page on top of
// the navigation stack, the requests the loopback server recorded and the forum state it holds.
// SetUp seeds one topic, and thread() writes discussions straight into that state, so it has to
// run before openThread() walks from the topic list to the thread page. Pages load asynchronously,
// so tests wait with until() and settle() before reading a page. The last three tests show no page
// and work on cells, sections and controllers made directly.
class ForumPagesTest : public SocialPagesFixture {
protected:
    // The base fixture goes first because the topic is added to the server state it provides. The
    // topic's id is kept, since thread() and the check of the request path both need it.
    void SetUp() override {
        SocialPagesFixture::SetUp();
        general = state().forums.addTopic(1, "General");
    }
    // Writes the discussion and its first post straight into the server's state, so no request is
    // recorded and the post count starts at 1. The author is a newly created user rather than
    // `me`. Returns the discussion's id, which the tests use in request paths and state lookups.
    int64_t thread(const std::string& subject, bool locked = false) {
        server::DiscussionRecord d;
        d.topicId = general;
        d.userId = state().users.create("Author").id;
        d.subject = subject;
        d.locked = locked;
        return state().forums.startDiscussion(d, subject + " first post");
    }
    // Gives null when the page on top is of another type, which is how the tests tell that a tap
    // or a button led to the expected page.
    template <typename T>
    T* topAs() {
        return dynamic_cast<T*>(top());
    }
    // Opens the topic list and taps the topic, then the thread `row`.
    GWForumThreadViewController* openThread(int row) {
        show(GWForumTopicListController::topicBrowser());
        auto* topics = topAs<GWForumTopicListController>();
        // The rows come with the loaded sections, so a tap before this wait would find no row to
        // hit.
        EXPECT_TRUE(until([&] { return topics->sections().has_value(); }));
        EXPECT_TRUE(driver.tapTableRow(topics->tableView(), {0, 0}));
        settle();
        auto* threads = topAs<GWForumThreadListController>();
        // A gtest ASSERT needs a function returning void, so this helper uses EXPECT and returns
        // null when the wrong page is on top. Each caller has to ASSERT on the result before using
        // it.
        if (!threads) return nullptr;
        EXPECT_TRUE(until([&] { return threads->sections().has_value(); }));
        EXPECT_TRUE(driver.tapTableRow(threads->tableView(), {0, row}));
        settle();
        auto* page = topAs<GWForumThreadViewController>();
        if (page) {
            EXPECT_TRUE(until([&] { return page->sections().has_value(); }));
        }
        return page;
    }
    int64_t general = 0;
};

TEST_F(ForumPagesTest, AThreadIsStartedWithTypedTextAndTheListReloadsOnReturn) {
    show(GWForumTopicListController::topicBrowser());
    auto* topics = topAs<GWForumTopicListController>();
    ASSERT_TRUE(until([&] { return topics->sections().has_value(); }));
    EXPECT_EQ(topics->title(), "Forums & Chat");
    ASSERT_TRUE(driver.tapTableRow(topics->tableView(), {0, 0}));
    settle();
    auto* threads = topAs<GWForumThreadListController>();
    ASSERT_TRUE(threads);
    // The empty-list text shows both that the load has finished and that no thread exists yet, so
    // a row seen later must come from another load.
    ASSERT_TRUE(until([&] { return driver.findByText("There are no discussions"); }));

    // The standard Compose button of the bar.
    auto* compose = dynamic_cast<BarButton*>(threads->rightBarButton());
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->systemItem(), BarButtonSystemItem::Compose);
    ASSERT_TRUE(driver.tap(compose));
    settle();
    auto* form = topAs<GWPostNewMessage>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "New Post");
    ASSERT_TRUE(driver.typeText(form->subjectField(), "Opening tricks"));
    // typeIntoFocus() names no target, so the body field has to take the focus first or the text
    // would go on into the subject.
    driver.tap(form->bodyField());
    typeIntoFocus("Move the mayor early.");
    EXPECT_EQ(form->bodyField()->text(), "Move the mayor early.");
    ASSERT_TRUE(driver.pressButton("Post"));
    ASSERT_TRUE(until([&] { return requestsTo("topics/" + std::to_string(general) + "/discussions.xml", "POST") == 1; }));
    // Compares with the earlier pointer: the form must uncover the same list controller, not open
    // a new one.
    ASSERT_TRUE(until([&] { return top() == threads; }));
    settle();
    ASSERT_TRUE(until([&] { return threads->tableView()->numberOfRowsInSection(0) >= 1 && driver.findByText("Opening tricks"); }));
    const auto& sent = server->requests();
    // Checks the method as well as the path, because the path is matched only as a substring. The
    // wait above has already seen the one POST to this topic.
    auto post = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.method == "POST" && r.path.find("discussions.xml") != std::string::npos; });
    ASSERT_NE(post, sent.end());
    EXPECT_EQ(post->params.value("discussion[subject]"), "Opening tricks");
    EXPECT_EQ(post->params.value("discussion[body]"), "Move the mayor early.");
}

TEST_F(ForumPagesTest, AReplyReloadsTheThreadBelowAndSubscribingFlipsTheButton) {
    const int64_t id = thread("Rules");
    GWForumThreadViewController* page = openThread(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "Rules");
    ASSERT_TRUE(driver.pressButton("Add To My Conversations    "));
    // The server's state is checked before the label, so the button's new text is tied to a
    // subscription that was really stored.
    ASSERT_TRUE(until([&] { return state().forums.isSubscribed(me, id); }));
    ASSERT_TRUE(until([&] { return driver.findByText("Remove From My Conversations    "); }));

    page->_reply();
    settle();
    auto* form = topAs<GWPostNewMessage>();
    ASSERT_TRUE(form);
    // The same form class serves new threads and replies; for a reply it hides the subject, as the
    // thread already has one.
    EXPECT_TRUE(form->subjectView()->isHidden());
    EXPECT_EQ(form->title(), "Reply");
    typeIntoFocus("Agreed.");  // the body has the keyboard
    ASSERT_TRUE(driver.pressButton("Post"));
    ASSERT_TRUE(until([&] { return top() == page; }));
    // thread() made the first post, so the accepted reply makes two.
    ASSERT_TRUE(until([&] { return state().forums.postCount(id) == 2; }));
    // The page below the form loads its posts again before the form goes.
    ASSERT_TRUE(until([&] { return requestsTo("discussions/" + std::to_string(id) + "/posts.xml", "GET") == 2; }));
    settle();
    // The button row, the two posts and the load-more row.
    EXPECT_TRUE(until([&] { return page->tableView()->numberOfRowsInSection(0) == 4; }));
    EXPECT_TRUE(driver.findByText("Agreed."));
}

TEST_F(ForumPagesTest, ALockedThreadOffersNoReplyAndShowsItsLock) {
    thread("Closed", true);
    GWForumThreadViewController* page = openThread(0);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->rightBarButton());
    // With no bar button to tap, the reply action is called directly, which checks that the page
    // itself refuses as well as hiding the button.
    page->_reply();
    EXPECT_EQ(alertMessage(), "Cannot post in thread. It is locked.");
    dismissAlerts();
    nav->popViewController(false);
    settle();
    auto* threads = topAs<GWForumThreadListController>();
    ASSERT_TRUE(threads);
    auto* cell = dynamic_cast<GWForumThreadCell*>(threads->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // A locked thread's row shows the status icon in place of the post count.
    EXPECT_TRUE(cell->postsCountLabel()->isHidden());
    EXPECT_FALSE(cell->threadStatusIcon()->isHidden());
}

TEST_F(ForumPagesTest, PostsTheFormOrTheServerRefuseAreReportedAndNotKept) {
    const int64_t id = thread("Talk");
    GWForumThreadViewController* page = openThread(0);
    ASSERT_TRUE(page);
    // `reachesServer` tells the refusals made by the form, which send nothing, from those made by
    // the server after a POST.
    struct Case {
        std::string body, message;
        bool reachesServer;
    };
    // An empty body is stopped by the form. Five spaces pass the form's check but are blank to the
    // server, and 4001 characters are one more than the server's limit of 4000.
    const Case cases[] = {
        {"", "Please enter a message body and try again.", false},
        {"     ", "Body can't be blank", true},
        {std::string(4001, 'x'), "Body is too long (maximum is 4000 characters)", true},
    };
    // A running total, because the recorded requests add up across the cases: 0 after the empty
    // body, 1 after the spaces and 2 after the long text.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        page->_reply();
        settle();
        auto* form = topAs<GWPostNewMessage>();
        ASSERT_TRUE(form);
        form->bodyField()->setText(c.body);
        ASSERT_TRUE(driver.pressButton("Post"));
        if (c.reachesServer) ++sent;
        ASSERT_TRUE(until([&] { return requestsTo("discussions/" + std::to_string(id) + "/posts.xml", "POST") == sent; }));
        ASSERT_TRUE(until([&] { return alertMessage().find(c.message) != std::string::npos; }));
        dismissAlerts();
        EXPECT_EQ(top(), form);  // the form stays with the text
        // Removes the refused form so that the next case calls _reply() from the thread page and
        // gets a fresh form.
        nav->popViewController(false);
        settle();
    }
    // Only the first post written by thread() remains; none of the three refused bodies was
    // stored.
    EXPECT_EQ(state().forums.postCount(id), 1);
}

// A reply the server cannot take because it cannot be reached: one alert telling the request's error;
// the form stays with the text.
TEST_F(ForumPagesTest, AReplyThatCannotReachTheServerIsToldInOneAlert) {
    thread("Talk");
    GWForumThreadViewController* page = openThread(0);
    ASSERT_TRUE(page);
    page->_reply();
    settle();
    auto* form = topAs<GWPostNewMessage>();
    ASSERT_TRUE(form);
    form->bodyField()->setText("are you there?");
    // The server goes down only after the thread has loaded and the form is open, so the failure
    // belongs to the reply and not to loading the page.
    stopServerWhenQuiet();
    ASSERT_TRUE(driver.pressButton("Post"));
    ASSERT_TRUE(until([&] { return !alertMessage().empty(); }));
    // Gives a second alert time to appear; counting straight after the first could miss it.
    settle();
    // Told from the request's error: its text, where it arose and its number.
    EXPECT_EQ(alertMessage(), "Could not connect to the server. (URLErrorDomain[-1004])");
    size_t alerts = 0;
    // Popups of other kinds are skipped: the cast result is a bool, adding 1 for an AlertView and
    // 0 for anything else.
    for (View* v : PopupPresenter::popups()) alerts += dynamic_cast<AlertView*>(v) != nullptr;
    EXPECT_EQ(alerts, 1u);
    EXPECT_TRUE(driver.pressButton("Ok."));
    settle();
    EXPECT_EQ(top(), form);
    EXPECT_EQ(form->bodyField()->text(), "are you there?");
    // Leaves the fixture's server running again, as the test found it.
    server->start();
}

TEST_F(ForumPagesTest, ANewThreadNeedsASubjectBeforeABody) {
    // A null topic is enough here, since the test goes no further than the form's own checks. With
    // both fields empty the subject is asked for first, and the body only once the subject is
    // filled.
    show(GWPostNewMessage::postNewMessageInTopic(Ref<GWForumTopic>()));
    auto* form = topAs<GWPostNewMessage>();
    form->submit();
    EXPECT_EQ(alertMessage(), "Please enter a subject and try again.");
    dismissAlerts();
    form->subjectField()->setText("Only a subject");
    form->submit();
    EXPECT_EQ(alertMessage(), "Please enter a message body and try again.");
}

TEST_F(ForumPagesTest, APostCellIsAtLeast58HighAndNamesTheGameOnlyWhenThereIsOne) {
    auto author = make<GWUser>();
    author->setName("Ann");
    auto post = make<GWForumPost>();
    post->setAuthor(author);
    post->setBody("Hi");
    auto cell = make<GWForumPostCell>();
    cell->changeResource(post);
    EXPECT_EQ(cell->authorLabel()->text(), "Ann");
    EXPECT_EQ(cell->frame().height(), GWForumPostCell::kMinimumHeight);
    // The post refers to this same author object, so the new game name is seen when
    // changeResource() fills the cell again.
    author->setLastPlayedGameName("Brainloaf");
    // Six hundred letters without a space force the body onto many lines, pushing the cell past
    // its minimum height.
    post->setBody(std::string(600, 'w') + " end");
    cell->changeResource(post);
    // The separator belongs to the author label and the game's name has a label of its own, so
    // without a game the author label holds the bare name.
    EXPECT_EQ(cell->authorLabel()->text(), "Ann | ");
    EXPECT_EQ(cell->gameLabel()->text(), "Brainloaf");
    EXPECT_GT(cell->frame().height(), GWForumPostCell::kMinimumHeight);
    EXPECT_EQ(cell->frame().height(), cell->bodyLabel()->frame().maxY() + 4);

    // In a landscape table the body takes the wider row, and so needs fewer lines.
    const double portraitHeight = cell->frame().height();
    auto wide = make<GWForumPostCell>();
    // The width is set before changeResource(), because that call measures the body against the
    // row's width. In a 480 wide row the body's 250 grows by 160 to 410.
    wide->setFrame(Rect(0, 0, 480, wide->frame().height()));
    wide->changeResource(post);
    EXPECT_EQ(wide->bodyLabel()->frame().width(), 250 + 160);
    EXPECT_LT(wide->frame().height(), portraitHeight);
}

// The thread page's next button is for the section's last post; the announcement's discussion (whose
// first row is the announcement itself) for the post before it.
TEST_F(ForumPagesTest, TheNextButtonIsForTheLastPost) {
    Ref<GWPaginatedSeries> posts = GWPaginatedSeries::paginatedSeriesFromArray({make<GWForumPost>(), make<GWForumPost>(), make<GWForumPost>()});
    posts->setHeader(make<GWPaginatedSeriesHeader>(0, 1, 1, 25, 3));
    auto section = GWTableSectionDescription::sectionWithTitle(std::nullopt, posts);
    auto thread = make<GWForumThreadViewController>();
    auto announcement = make<GWAnnouncementDetailController>();
    struct Case {
        int row;
        bool thread, announcement;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}};
    // Three posts give rows 0 to 2: the thread page says yes at row 2 only, the announcement at
    // row 1 only, and both say no at row 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(thread->shouldEnableNextButtonWithSection(section.get(), {0, c.row}), c.thread);
        EXPECT_EQ(announcement->shouldEnableNextButtonWithSection(section.get(), {0, c.row}), c.announcement);
    }
}

TEST_F(ForumPagesTest, AThreadRowKeepsItsCountAtTheRightOfALandscapeRow) {
    auto t = make<GWForumThread>();
    t->setTitle("Rematch etiquette");
    t->setPostCount(2);
    auto cell = make<GWForumThreadCell>();
    cell->setFrame(Rect(0, 0, 480, cell->frame().height()));
    cell->changeResource(t);
    // The labels are placed during layout, so their frames are read only after it has run at the
    // new width.
    cell->layoutIfNeeded();
    // 310 + 160 puts the count's right edge at 470, 10 short of the row's 480. The last-post label
    // widens by the same 160, from 240 to 400.
    EXPECT_EQ(cell->postsCountLabel()->frame().maxX(), 310 + 160);
    EXPECT_EQ(cell->lastPostByLabel()->frame().width(), 240 + 160);
}

}  // namespace
}  // namespace gw::testing
