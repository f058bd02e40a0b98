// Announcements against the loopback server: the game's and the developer's lists sorted as asked,
// the stored set with its unread count, marking read (the count and the date the next download
// starts from), and an announcement's replies.
#include <gtest/gtest.h>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/services/community/GWAnnouncement.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWForumService.h"
#include "tests/sdk/services/LoopbackServiceFixture.h"

namespace gw::testing {
namespace {

// Runs the announcement SDK against an in-process server seeded with three game announcements and
// one from the developer. The recorder below logs the delegate's answers in arrival order and
// keeps the last lists and posts. Requests finish later, so a test starts one, waits for the log
// or the service's state to change, and then checks the result. The fixture registers the recorder
// after starting the services and unregisters it before stopping them.
struct HeardAnnouncements : GWAnnouncementDelegate {
    void didDownloadAnnouncementsAppAnnouncements(const std::vector<Ref<GWAnnouncement>>& a,
                                                  const std::vector<Ref<GWAnnouncement>>& d) override {
        app = a;
        dev = d;
        events.push_back("downloaded");
    }
    void didFailDownloadAnnouncements() override { events.push_back("download failed"); }
    void didGetPosts(const std::vector<Ref<GWForumPost>>& p, GWAnnouncement*) override {
        posts = p;
        events.push_back("posts");
    }
    void didFailGetPostsGWAnnouncement(GWAnnouncement*) override { events.push_back("posts failed"); }
    std::vector<std::string> events;
    std::vector<Ref<GWAnnouncement>> app, dev;
    std::vector<Ref<GWForumPost>> posts;
};

std::vector<std::string> titles(const std::vector<Ref<GWAnnouncement>>& list) {
    std::vector<std::string> found;
    for (const auto& a : list) found.push_back(a->title());
    return found;
}

class AnnouncementTest : public LoopbackServiceFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because add() below needs its server and its signed-in user.
        LoopbackServiceFixture::SetUp();
        GWForumService::initializeService();
        GWAnnouncementService::initializeService();
        GWAnnouncement::setDelegate(&heard);
        // The game's: created in the order A, B, C; updated in the order C, A, B. One developer's.
        add("A", false, kT0 + 100, kT0 + 500);
        add("B", false, kT0 + 200, kT0 + 600);
        add("C", false, kT0 + 300, kT0 + 400);
        // Older than the game's three, so it belongs last in a newest-first list.
        add("Dev news", true, kT0 + 50, kT0 + 50);
    }
    void TearDown() override {
        // The SDK holds a pointer to a member of this fixture, so it is cleared before the fixture
        // goes away.
        GWAnnouncement::setDelegate(nullptr);
        GWAnnouncementService::shutdownService();
        GWForumService::shutdownService();
        LoopbackServiceFixture::TearDown();
    }
    // Writes straight into the server's state, without an SDK request. The body is derived from
    // the title, so "A" gets "A body", which lets a test check that the two stayed together.
    int64_t add(const std::string& title, bool developer, int64_t created, int64_t updated) {
        server::DiscussionRecord d;
        d.kind = server::DiscussionRecord::Kind::Announcement;
        d.applicationId = 1;
        d.fromDeveloper = developer;
        d.userId = userId;
        d.subject = title;
        d.createdAt = created;
        d.updatedAt = updated;
        return gameweave->state().forums.startDiscussion(d, title + " body");
    }
    // n is the total logged since the last clear, not the number of new events, so successive
    // waits in one test count 1, 2, 3.
    void waitForEvents(size_t n) { waitFor([&] { return heard.events.size() >= n; }); }

    static constexpr int64_t kT0 = 1700000000;
    HeardAnnouncements heard;
};

TEST_F(AnnouncementTest, ListsArriveSortedAsAsked) {
    const std::pair<uint32_t, std::vector<std::string>> cases[] = {
        {GWAnnouncement::kSortByCreationDate, {"C", "B", "A"}},
        {GWAnnouncement::kSortByUpdateDate, {"B", "A", "C"}},
        {2, {"C", "B", "A"}},  // the server's order: newest created first
    };
    for (const auto& [sort, expected] : cases) {
        // Without the clear, the previous round's event would satisfy the wait at once and the old
        // lists would be compared.
        heard.events.clear();
        ASSERT_TRUE(GWAnnouncement::downloadAnnouncementsAndSortBy(sort));
        waitForEvents(1);
        // A failed download also ends the wait, so the kind of event is checked before the lists
        // are used.
        ASSERT_EQ(heard.events.front(), "downloaded");
        EXPECT_EQ(titles(heard.app), expected) << sort;
        EXPECT_EQ(titles(heard.dev), std::vector<std::string>{"Dev news"});
        EXPECT_EQ(heard.app.front()->body(), expected.front() + " body");
    }
}

TEST_F(AnnouncementTest, StoredSetCountsUnreadAndMarkingReadMovesTheNextDownloadOn) {
    GWAnnouncementService& service = *GWAnnouncementService::sharedInstance();
    service.getIndexOnSuccess(caller->success(), caller->failure());
    // There is no wait before this check: with nothing stored yet, the success callback has to run
    // inside the call, carrying null.
    ASSERT_EQ(caller->successes.size(), 1u);
    EXPECT_EQ(caller->successes[0], nullptr);

    ASSERT_TRUE(GWAnnouncementService::downloadAnnouncements());
    // The stored set stays null until the first download has been taken in.
    waitFor([&] { return service.announcements() != nullptr; });
    std::vector<std::string> combined;
    for (const Ref<Object>& o : *service.announcements()) combined.push_back(dynamic_cast<GWAnnouncement*>(o.get())->title());
    EXPECT_EQ(combined, (std::vector<std::string>{"C", "B", "A", "Dev news"}));
    EXPECT_EQ(GWAnnouncementService::unreadAnnouncements(), 4u);
    EXPECT_EQ(servicesHost.postedCounts.back(), 4u);

    auto* newest = dynamic_cast<GWAnnouncement*>(service.announcements()->objectAtIndex(0).get());
    newest->markAsRead();
    newest->markAsRead();  // already read: nothing changes
    EXPECT_EQ(GWAnnouncementService::unreadAnnouncements(), 3u);
    // The two posts are 4 after the download and 3 after the first marking; the second marking
    // posts nothing.
    EXPECT_EQ(servicesHost.postedCounts.size(), 2u);
    // This is C's creation date. Its update date, kT0 + 400, is not the one used.
    EXPECT_EQ(servicesHost.lastAnnouncementDate.secondsSince1970, kT0 + 300);

    // The next download asks only for what is newer than the last one read.
    add("D", false, kT0 + 900, kT0 + 900);
    ASSERT_TRUE(GWAnnouncementService::downloadAnnouncements());
    // The new set replaces the old one, so the count falls from 4 to 1. A and B were updated after
    // kT0 + 300 but created before it, and they stay out.
    waitFor([&] { return service.announcements()->count() == 1; });
    EXPECT_EQ(GWAnnouncementService::unreadAnnouncements(), 1u);

    GWAnnouncementService::clearLocalAnnouncements();
    // Clearing goes back to null, not to an empty series, and also posts a count of zero.
    EXPECT_EQ(service.announcements(), nullptr);
    EXPECT_EQ(GWAnnouncementService::unreadAnnouncements(), 0u);
    EXPECT_EQ(servicesHost.postedCounts.back(), 0u);
}

TEST_F(AnnouncementTest, RepliesAreThePostsAfterTheFirst) {
    GWAnnouncement::downloadAnnouncementsAndSortBy(0);
    waitForEvents(1);
    // By creation date A comes last; by update date the last would be C.
    Ref<GWAnnouncement> a = heard.app.back();  // "A"
    a->getPosts();
    waitForEvents(2);
    EXPECT_EQ(heard.events.back(), "posts");
    // The discussion already holds the announcement's own body as its first post, which is not
    // reported as a reply.
    EXPECT_TRUE(heard.posts.empty());

    gameweave->state().forums.addPost(std::stoll(*a->resourceId()), userId, "Thanks!");
    a->getPosts();
    waitForEvents(3);
    ASSERT_EQ(heard.posts.size(), 1u);
    EXPECT_EQ(heard.posts[0]->body(), "Thanks!");

    // The server has no discussion with this id, so the request is sent but answered with a
    // failure.
    auto gone = make<GWAnnouncement>();
    gone->setResourceId("424242");
    gone->getPosts();
    waitForEvents(4);
    EXPECT_EQ(heard.events.back(), "posts failed");
}

TEST_F(AnnouncementTest, RecentAnnouncementsOfAnApplicationAreCombinedNewestFirst) {
    // The answer comes through the callbacks as one series, not through the delegate as two lists.
    GWAnnouncementService::recentAnnouncementsForApplication("1", caller->success(), caller->failure());
    waitForCalls();
    ASSERT_EQ(caller->successes.size(), 1u);
    std::vector<std::string> found;
    for (const Ref<Object>& o : *caller->series()) found.push_back(dynamic_cast<GWAnnouncement*>(o.get())->title());
    EXPECT_EQ(found, (std::vector<std::string>{"C", "B", "A", "Dev news"}));
}

}  // namespace
}  // namespace gw::testing
